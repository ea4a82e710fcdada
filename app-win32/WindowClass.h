#pragma once

#include <windows.h>

namespace win32app {

// Registers windowClass unless it is registered already, filling in its size, the program's
// instance and, where none is given, the arrow cursor. Throws std::runtime_error naming `what`
// with the system's reason when the class cannot be registered.
void RegisterWindowClass(WNDCLASSEXW windowClass, const char* what);

// The window procedure of a window whose object came as its creation parameter: it hands every
// message to that object. Owner has `HWND Window` and `LRESULT Handle(UINT, WPARAM, LPARAM)`.
template <typename Owner>
LRESULT CALLBACK ObjectWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        owner->Window = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    }
    auto* owner = reinterpret_cast<Owner*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return owner->Handle(message, wParam, lParam);
}

} // namespace win32app
