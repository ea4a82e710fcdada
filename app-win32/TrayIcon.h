#pragma once

#include <windows.h>

#include <string>

namespace win32app {

// The program's icon in the notification area, from the main window's creation to its
// destruction. Minimizing the window hides it and its task-bar button; a left double click on the
// icon brings it back. The window passes its messages through HandleMessage().
class TTrayIcon {
public:
    static constexpr wchar_t DefaultTooltip[] = L"Velmor Wrapper";

    explicit TTrayIcon(HWND window);
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    void SetTooltip(const std::wstring& tooltip);
    // Handles what belongs to the icon: its own notifications, a re-created task bar and the
    // window's minimizing. True when the message was the icon's and needs nothing more.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Adds the icon, or adds it again after the shell's task bar was re-created.
    void Add();
    void Restore();

    HWND Window;
    std::wstring Tooltip = DefaultTooltip;
    HICON Icon;
    bool Hidden = false;
    UINT TaskbarCreated;
};

} // namespace win32app
