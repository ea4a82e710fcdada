// VelmorWrapper for Windows: the program's entry.
#include "app-win32/Dialogs.h"
#include "app-win32/MainForm.h"
#include "prefs/SettingsPath.h"
#include "window/CommandFailure.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>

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
        win32app::ErrorBox(nullptr, window::FailureText("Cannot open the main window", error));
        exitCode = 1;
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return exitCode;
}
