#include "FormTestSupport.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>

namespace win32app::test {

TSettingsFolder::TSettingsFolder(const std::string& settings)
{
    std::mt19937_64 generator{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && Folder.empty(); ++attempt) {
        const auto candidate = std::filesystem::temp_directory_path() / ("app-win32-test-" + std::to_string(generator()));
        if (std::filesystem::create_directory(candidate))
            Folder = candidate;
    }
    if (Folder.empty())
        throw std::runtime_error("cannot make a temporary folder");
    std::ofstream out(SettingsPath(), std::ios::binary);
    out << settings;
    if (!out.flush()) {
        std::filesystem::remove_all(Folder);
        throw std::runtime_error("cannot write " + SettingsPath());
    }
}

TSettingsFolder::~TSettingsFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(Folder, ignored);
}

std::string TSettingsFolder::SettingsBytes() const
{
    std::ifstream in(SettingsPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TStartedForm::TStartedForm(const TSettingsFolder& settings)
    : MainForm(std::make_unique<TMainForm>(settings.SettingsPath()))
{
    MainForm->Show(SW_SHOWNORMAL);
}

TStartedForm::~TStartedForm()
{
    End();
}

void TStartedForm::End()
{
    MainForm.reset();
    // The window's end asks its message loop to stop; the test's next dialog must not see that.
    MSG quit;
    while (::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

LOGFONTW LogicalFont(HWND window)
{
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    if (!handle || !::GetObjectW(handle, sizeof font, &font))
        throw std::runtime_error("the window has no font");
    return font;
}

TRealizedFont RealizedFont(HWND window)
{
    const auto handle = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
    if (!handle)
        throw std::runtime_error("the window has no font");
    TRealizedFont realized;
    const HDC context = ::GetDC(window);
    const HGDIOBJ old = ::SelectObject(context, handle);
    wchar_t face[LF_FACESIZE] = {};
    ::GetTextFaceW(context, LF_FACESIZE, face);
    realized.Face = face;
    ::GetTextMetricsW(context, &realized.Metrics);
    ::SelectObject(context, old);
    ::ReleaseDC(window, context);
    return realized;
}

namespace {

std::function<void(HWND)> ChangeInDialog;

BOOL CALLBACK pressOkIfDialog(HWND window, LPARAM pressed)
{
    wchar_t className[16] = {};
    ::GetClassNameW(window, className, static_cast<int>(std::size(className)));
    if (std::wstring_view(className) != L"#32770" || !::IsWindowVisible(window))
        return TRUE;
    if (ChangeInDialog)
        std::exchange(ChangeInDialog, nullptr)(window);
    ::PostMessageW(window, WM_COMMAND, IDOK, 0);
    *reinterpret_cast<bool*>(pressed) = true;
    return FALSE;
}

void CALLBACK lookForDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    bool pressed = false;
    ::EnumThreadWindows(::GetCurrentThreadId(), pressOkIfDialog, reinterpret_cast<LPARAM>(&pressed));
    if (pressed)
        ::KillTimer(nullptr, timer);
}

} // namespace

void PressOkInNextDialog(std::function<void(HWND dialog)> change)
{
    ChangeInDialog = std::move(change);
    if (!::SetTimer(nullptr, 0, 50, lookForDialog))
        throw std::runtime_error("cannot set a timer");
}

} // namespace win32app::test
