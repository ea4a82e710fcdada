#pragma once

#include "window/TrayHiding.h"

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

namespace win32app {

// The program's icon in the notification area, from the main window's creation to its
// destruction. While the icon is there, minimizing the window hides it and its task-bar button,
// and a left double click on the icon brings it back; without a notification area (the icon could
// not be added) minimizing stays an ordinary minimize. The icon is added again whenever the shell's
// task bar is created anew. The window passes its messages through HandleMessage().
class TTrayIcon {
public:
    // Shell_NotifyIconW, or what a test puts in its place.
    using Notify = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;

    explicit TTrayIcon(HWND window, Notify notify = ::Shell_NotifyIconW);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    void SetTooltip(const std::wstring& tooltip);
    const std::wstring& CurrentTooltip() const { return Tooltip; }
    // Brings the window to the front when another copy of the program asks: out of the tray as a
    // double click on the icon brings it, or else out of its minimized state and into the foreground.
    void BringWindowToFront();
    // Handles what belongs to the icon: its own notifications, a re-created task bar and the
    // window's minimizing. True when the message was the icon's and needs nothing more.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Adds the icon, or adds it again after the shell's task bar was re-created; true when the
    // notification area shows it.
    bool Add();
    void Restore();

    HWND Window;
    Notify NotifyShell;
    std::wstring Tooltip;
    HICON Icon;
    bool IconShown = false;
    window::TTrayHiding Hiding;
    UINT TaskbarCreated;
};

} // namespace win32app
