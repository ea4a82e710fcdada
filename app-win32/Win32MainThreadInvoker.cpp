#include "app-win32/Win32MainThreadInvoker.h"

#include "app-win32/WindowClass.h"
#include "platform/SystemError.h"

#include <stdexcept>

namespace win32app {

namespace {
constexpr wchar_t TargetClass[] = L"VelmorHandOver";
constexpr UINT DrainMessage = WM_APP + 1;
} // namespace

Win32MainThreadInvoker::Win32MainThreadInvoker()
{
    WNDCLASSEXW targetClass{};
    targetClass.lpfnWndProc = Procedure;
    targetClass.lpszClassName = TargetClass;
    RegisterWindowClass(targetClass, "hand-over window");
    target_ = ::CreateWindowExW(0, TargetClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
        ::GetModuleHandleW(nullptr), nullptr);
    if (!target_)
        throw std::runtime_error("Cannot create the hand-over window: "
            + platform::systemErrorText(platform::lastSystemError()));
    ::SetWindowLongPtrW(target_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

Win32MainThreadInvoker::~Win32MainThreadInvoker()
{
    // Before the window goes, so that no call waits for a drain that can no longer come.
    close();
    ::DestroyWindow(target_);
}

bool Win32MainThreadInvoker::postDrain()
{
    if (::PostMessageW(target_, DrainMessage, 0, 0))
        return true;
    platform::reportSystemError("Posting a hand-over to the window", platform::lastSystemError());
    return false;
}

LRESULT CALLBACK Win32MainThreadInvoker::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == DrainMessage) {
        if (auto* invoker = reinterpret_cast<Win32MainThreadInvoker*>(::GetWindowLongPtrW(window, GWLP_USERDATA)))
            invoker->drain();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32app
