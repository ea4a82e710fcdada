// VelmorWrapper for Windows: the program's entry.
#include "app-win32/Dialogs.h"
#include "app-win32/FirstCopy.h"
#include "app-win32/MainForm.h"
#include "prefs/SettingsLock.h"
#include "prefs/SettingsPath.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <exception>
#include <optional>
#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    // The common dialogs and the shell calls expect a single-threaded apartment on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    int exitCode = 1;
    // Held until the window has gone and saved the settings.
    prefs::TSettingsLock settingsLock;
    std::optional<win32app::TFirstCopyWindow> laterCopies;
    std::optional<win32app::TMainForm> form;
    try {
        const std::string settingsPath = prefs::SettingsFilePath();
        // One copy for each settings file: a later one brings the first to the front and ends, with
        // exit code 0 once the first has answered.
        settingsLock = win32app::LockSettingsFile(settingsPath);
        if (settingsLock.Outcome == prefs::TSettingsLock::TOutcome::HandedOver)
            exitCode = 0;
        if (settingsLock.Outcome == prefs::TSettingsLock::TOutcome::First) {
            laterCopies.emplace(prefs::FirstCopyName(settingsPath), [&form] {
                if (form && form->JvTrayIcon1)
                    form->JvTrayIcon1->BringWindowToFront();
            });
        }
        if (settingsLock.Runs())
            form.emplace(settingsPath);
    } catch (const std::exception& error) {
        // Without its window the program cannot run at all.
        win32app::ErrorBox(nullptr, window::FailureText(window::StartupFailureAction, error));
    }
    if (form) {
        try {
            form->Show(showCommand);
            exitCode = form->Run();
        } catch (const std::exception& error) {
            win32app::ErrorBox(nullptr, window::CommandFailureText(error));
        }
    }
    // The window goes (and saves the settings) while COM is still there for it.
    form.reset();
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return exitCode;
}
