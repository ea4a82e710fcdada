#include "app-win32/Panel.h"

#include "app-win32/WindowClass.h"
#include "platform/SystemError.h"

#include <stdexcept>

namespace win32app {

namespace {

constexpr wchar_t PanelClass[] = L"VelmorPanel";

LRESULT CALLBACK panelProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return ::SendMessageW(::GetParent(window), message, wParam, lParam);
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

HWND createPanel(HWND parent, int id)
{
    WNDCLASSEXW panelClass{};
    panelClass.lpfnWndProc = panelProcedure;
    panelClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    panelClass.lpszClassName = PanelClass;
    RegisterWindowClass(panelClass, "panel");
    HWND panel = ::CreateWindowExW(WS_EX_CONTROLPARENT, PanelClass, L"",
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (!panel)
        throw std::runtime_error("Cannot create a panel: " + platform::systemErrorText(platform::lastSystemError()));
    return panel;
}

} // namespace win32app
