#pragma once

#include "prefs/SettingsLock.h"

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace win32app {

// How copies of the program on one settings file find each other on Windows. The first makes a
// message-only window of the class "VelmorWrapper.FirstCopy", named after the settings file
// (prefs::FirstCopyName). A later copy finds it (FindWindowExW under HWND_MESSAGE), lets the first
// copy's process take the foreground (AllowSetForegroundWindow: the later copy, just started by the
// operator, may give what a process in the background may not take) and sends it the registered
// message "VelmorWrapper.ComeToFront", which the first answers with 1 once it has come to the front.
class TFirstCopyWindow {
public:
    // Made on the calling thread, whose message loop serves it. A window that cannot be made is told
    // on standard error, and the program runs on without hearing from later copies.
    TFirstCopyWindow(const std::string& name, std::function<void()> comeToFront);
    ~TFirstCopyWindow();
    TFirstCopyWindow(const TFirstCopyWindow&) = delete;
    TFirstCopyWindow& operator=(const TFirstCopyWindow&) = delete;

    HWND Window = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::function<void()> ComeToFront;
    UINT ComeToFrontMessage;
};

// A later copy's side: true once the first copy's window of that name has answered, within wait;
// false at once while there is none.
bool AskFirstCopyToFront(const std::string& name, std::chrono::milliseconds wait);

// prefs::LockSettingsFile, asking the first copy as above.
prefs::TSettingsLock LockSettingsFile(const std::string& settingsPath,
    std::chrono::milliseconds wait = std::chrono::seconds(10));

} // namespace win32app
