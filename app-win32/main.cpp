// VelmorWrapper for Windows: the program's entry.
#include "app-win32/MainForm.h"
#include "prefs/SettingsPath.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // The common dialogs and the shell calls expect a single-threaded apartment on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    int exitCode = 0;
    try {
        win32app::TMainForm form(prefs::SettingsFilePath());
        form.Show(showCommand);
        exitCode = form.Run();
    } catch (const std::exception& error) {
        const int length = ::MultiByteToWideChar(CP_UTF8, 0, error.what(), -1, nullptr, 0);
        std::wstring text(static_cast<std::size_t>(length), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, error.what(), -1, text.data(), length);
        ::MessageBoxW(nullptr, text.c_str(), L"VelmorWrapper", MB_OK | MB_ICONERROR);
        exitCode = 1;
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return exitCode;
}
