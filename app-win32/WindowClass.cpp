#include "app-win32/WindowClass.h"

#include "platform/SystemError.h"

#include <stdexcept>
#include <string>

namespace win32app {

void RegisterWindowClass(WNDCLASSEXW windowClass, const char* what)
{
    windowClass.cbSize = sizeof windowClass;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    if (!windowClass.hCursor)
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    WNDCLASSEXW registered{};
    registered.cbSize = sizeof registered;
    if (::GetClassInfoExW(windowClass.hInstance, windowClass.lpszClassName, &registered))
        return;
    if (!::RegisterClassExW(&windowClass))
        throw std::runtime_error(std::string("Cannot register the ") + what + "'s window class: "
            + platform::systemErrorText(platform::lastSystemError()));
}

} // namespace win32app
