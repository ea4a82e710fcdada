#include "app-win32/TrayIcon.h"

#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <algorithm>
#include <utility>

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

TTrayIcon::TTrayIcon(HWND window, Notify notify)
    : Window(window)
    , NotifyShell(std::move(notify))
    , Tooltip(platform::win32::wideFromUtf8(window::TrayTooltip))
    , Icon(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
          ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_SHARED)))
    , TaskbarCreated(::RegisterWindowMessageW(L"TaskbarCreated"))
{
    IconShown = Add();
}

TTrayIcon::~TTrayIcon()
{
    NOTIFYICONDATAW data = iconData(Window);
    NotifyShell(NIM_DELETE, &data);
}

bool TTrayIcon::Add()
{
    NOTIFYICONDATAW data = iconData(Window);
    data.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    data.uCallbackMessage = IconMessage;
    data.hIcon = Icon;
    Tooltip.copy(data.szTip, std::min(Tooltip.size(), std::size(data.szTip) - 1));
    if (NotifyShell(NIM_ADD, &data))
        return true;
    const int error = platform::lastSystemError();
    // A busy shell can time out and still add the icon, and a task bar created anew can keep it:
    // the icon is there if it can be changed.
    if (NotifyShell(NIM_MODIFY, &data))
        return true;
    // Without a notification area (none yet, or none at all) the icon comes with TaskbarCreated.
    platform::reportSystemError("Adding the tray icon", error);
    return false;
}

void TTrayIcon::SetTooltip(const std::wstring& tooltip)
{
    Tooltip = tooltip;
    NOTIFYICONDATAW data = iconData(Window);
    data.uFlags = NIF_TIP;
    Tooltip.copy(data.szTip, std::min(Tooltip.size(), std::size(data.szTip) - 1));
    NotifyShell(NIM_MODIFY, &data);
}

bool TTrayIcon::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TaskbarCreated) {
        IconShown = Add();
        // Hidden with no icon to bring it back: on the task bar again, minimized.
        if (Hiding.TrayChecked(IconShown))
            ::ShowWindow(Window, SW_SHOWMINNOACTIVE);
        return true;
    }
    if (message == IconMessage) {
        // Only a left double click does anything, and only while the window is hidden.
        if (LOWORD(lParam) == WM_LBUTTONDBLCLK && Hiding.IconDoubleClicked())
            Restore();
        return true;
    }
    // Minimized: off the screen and off the task bar, while the icon is there to bring it back.
    if (message == WM_SIZE && wParam == SIZE_MINIMIZED && Hiding.Minimized(IconShown))
        ::ShowWindow(Window, SW_HIDE);
    return false;
}

void TTrayIcon::BringWindowToFront()
{
    if (Hiding.WindowInTray()) {
        if (Hiding.IconDoubleClicked())
            Restore();
        return;
    }
    if (::IsIconic(Window))
        ::ShowWindow(Window, SW_RESTORE);
    // Where the system refuses the foreground, it flashes the window's task-bar button instead.
    ::SetForegroundWindow(Window);
}

void TTrayIcon::Restore()
{
    ::ShowWindow(Window, SW_SHOW);
    ::ShowWindow(Window, SW_RESTORE);
    ::SetForegroundWindow(Window);
}

} // namespace win32app
