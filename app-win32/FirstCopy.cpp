#include "app-win32/FirstCopy.h"

#include "platform/SystemError.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <utility>

namespace win32app {

namespace {

constexpr wchar_t ClassName[] = L"VelmorWrapper.FirstCopy";
constexpr LRESULT Answered = 1;

UINT RegisteredComeToFront()
{
    // Zero only when the system has no room left for another name: then no copy hears of another.
    const UINT message = ::RegisterWindowMessageW(L"VelmorWrapper.ComeToFront");
    if (message == 0)
        platform::reportSystemError("Registering the message to other copies", platform::lastSystemError());
    return message;
}

} // namespace

TFirstCopyWindow::TFirstCopyWindow(const std::string& name, std::function<void()> comeToFront)
    : ComeToFront(std::move(comeToFront)), ComeToFrontMessage(RegisteredComeToFront())
{
    if (ComeToFrontMessage == 0)
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = ClassName;
    if (!::RegisterClassExW(&windowClass) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        platform::reportSystemError("Registering the window class for other copies", platform::lastSystemError());
        return;
    }
    Window = ::CreateWindowExW(0, ClassName, platform::win32::wideFromUtf8(name).c_str(), 0, 0, 0, 0, 0,
        HWND_MESSAGE, nullptr, windowClass.hInstance, this);
    if (!Window)
        platform::reportSystemError("Making the window for other copies", platform::lastSystemError());
}

TFirstCopyWindow::~TFirstCopyWindow()
{
    if (Window && !::DestroyWindow(Window))
        platform::reportSystemError("Destroying the window for other copies", platform::lastSystemError());
}

LRESULT CALLBACK TFirstCopyWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* created = static_cast<TFirstCopyWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* owner = reinterpret_cast<TFirstCopyWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (owner && message == owner->ComeToFrontMessage) {
        owner->ComeToFront();
        return Answered;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool AskFirstCopyToFront(const std::string& name, std::chrono::milliseconds wait)
{
    static const UINT comeToFront = RegisteredComeToFront();
    if (comeToFront == 0)
        return false;
    const HWND first = ::FindWindowExW(HWND_MESSAGE, nullptr, ClassName, platform::win32::wideFromUtf8(name).c_str());
    if (!first)
        return false;
    DWORD firstProcess = 0;
    if (::GetWindowThreadProcessId(first, &firstProcess) == 0)
        return false;
    // Refused when this copy may not take the foreground itself (not started by the operator's
    // foreground program): the first then only flashes its task-bar button, as Windows wants.
    ::AllowSetForegroundWindow(firstProcess);
    DWORD_PTR answer = 0;
    // Sent, not posted, so that this copy ends only once the first has heard it; a first copy that
    // hangs or goes meanwhile makes the call fail.
    const LRESULT sent = ::SendMessageTimeoutW(first, comeToFront, 0, 0, SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT,
        static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(wait.count(), 1)), &answer);
    return sent != 0 && answer == static_cast<DWORD_PTR>(Answered);
}

prefs::TSettingsLock LockSettingsFile(const std::string& settingsPath, std::chrono::milliseconds wait)
{
    const std::string name = prefs::FirstCopyName(settingsPath);
    return prefs::LockSettingsFile(settingsPath,
        [&name](std::chrono::milliseconds left) { return AskFirstCopyToFront(name, left); }, wait);
}

} // namespace win32app
