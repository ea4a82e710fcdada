#include "app-win32/TrayIcon.h"

#include "platform/SystemError.h"

#include <shellapi.h>

#include <algorithm>

namespace win32app {

namespace {

constexpr UINT IconId = 1;
constexpr UINT IconMessage = WM_APP + 2;

NOTIFYICONDATAW iconData(HWND window)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = IconId;
    return data;
}

} // namespace

TTrayIcon::TTrayIcon(HWND window)
    : Window(window)
    , Icon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
          ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED)))
    , TaskbarCreated(::RegisterWindowMessageW(L"TaskbarCreated"))
{
    Add();
}

TTrayIcon::~TTrayIcon()
{
    NOTIFYICONDATAW data = iconData(Window);
    ::Shell_NotifyIconW(NIM_DELETE, &data);
}

void TTrayIcon::Add()
{
    NOTIFYICONDATAW data = iconData(Window);
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = IconMessage;
    data.hIcon = Icon;
    Tooltip.copy(data.szTip, std::min(Tooltip.size(), std::size(data.szTip) - 1));
    // Without a notification area (none yet, or none at all) the icon comes with TaskbarCreated.
    if (!::Shell_NotifyIconW(NIM_ADD, &data))
        platform::reportSystemError("Adding the tray icon", platform::lastSystemError());
}

void TTrayIcon::SetTooltip(const std::wstring& tooltip)
{
    Tooltip = tooltip;
    NOTIFYICONDATAW data = iconData(Window);
    data.uFlags = NIF_TIP;
    Tooltip.copy(data.szTip, std::min(Tooltip.size(), std::size(data.szTip) - 1));
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool TTrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TaskbarCreated) {
        Add();
        return true;
    }
    if (message == IconMessage) {
        // Only a left double click does anything, and only while the window is hidden.
        if (LOWORD(lParam) == WM_LBUTTONDBLCLK && Hidden)
            Restore();
        return true;
    }
    if (message == WM_SIZE && wParam == SIZE_MINIMIZED && !Hidden) {
        // Minimized: off the screen and off the task bar; the icon stays.
        Hidden = true;
        ::ShowWindow(Window, SW_HIDE);
    }
    return false;
}

void TTrayIcon::Restore()
{
    Hidden = false;
    ::ShowWindow(Window, SW_SHOW);
    ::ShowWindow(Window, SW_RESTORE);
    ::SetForegroundWindow(Window);
}

} // namespace win32app
