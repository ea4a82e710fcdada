// Locating, starting and stopping the server, and what happens whenever the window closes.
#include "window/MainWindowLogic.h"

#include "platform/ConsoleText.h"
#include "platform/ProcessWatch.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "prefs/StorableValue.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <filesystem>
#include <system_error>

namespace window {
namespace {

bool namesExistingFile(const std::string& path)
{
    if (path.empty())
        return false;
    // As UTF-8 where the system's paths are wide; as the bytes they are on Linux.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::error_code unreadable;  // a path that cannot be looked at names no file the server could run
    return std::filesystem::is_regular_file(file, unreadable);
}

} // namespace

void TMainWindowLogic::StartItemClick()
{
    Restart.ForgetShortRuns();
    StartRun();
}

void TMainWindowLogic::StartRun()
try {
    std::string path = IniFile->ReadString(prefs::kServerSection, prefs::kExePathKey, "");
    while (!namesExistingFile(path)) {
        std::optional<std::string> chosen = LocateServer();
        if (!chosen)
            return;
        if (namesExistingFile(*chosen)) {
            IniFile->WriteString(prefs::kServerSection, prefs::kExePathKey, *chosen);
            IniFile->UpdateFile();
            path = IniFile->ReadString(prefs::kServerSection, prefs::kExePathKey, "");
        }
    }

    TServerRunWindow& runWindow = *this;
    ReplaceRun(std::make_unique<TServerRun>(runWindow, path, MainThread));
    FrontEnd.ShowServerEnded(false);
    if (KeepingLog)
        Run->KeepLog(LogFolder);
    Run->Start();
    Restart.RunStarted(FrontEnd.Now());
    FrontEnd.EnableItem(TMenuItem::Start, false);
    FrontEnd.EnableItem(TMenuItem::Stop, true);
} catch (...) {
    RethrowAsFailureOf(StartFailedAction);
}

void TMainWindowLogic::VelmorLocationItemClick()
try {
    std::optional<std::string> chosen = LocateServer();
    if (!chosen)
        return;
    IniFile->WriteString(prefs::kServerSection, prefs::kExePathKey, *chosen);
    IniFile->UpdateFile();
} catch (...) {
    RethrowAsFailureOf(LocationFailedAction);
}

std::optional<std::string> TMainWindowLogic::LocateServer()
{
    for (;;) {
        std::optional<std::string> chosen = FrontEnd.LocateFile();
        if (!chosen || prefs::IsStorableValue(*chosen))
            return chosen;
        // Stored, it would come back as another path, or spill into further lines of the file.
        FrontEnd.ShowError(PathNotStorableText(*chosen));
    }
}

void TMainWindowLogic::StopItemClick()
{
    // No server runs during a restart's wait: there is nothing to ask about.
    if (RestartWaiting())
        return CancelRestart();
    if (FrontEnd.Confirm(StopQuestion) != TAnswer::Yes)
        return;
    StopServer();
    FrontEnd.EnableItem(TMenuItem::Start, true);
    FrontEnd.EnableItem(TMenuItem::Stop, false);
}

// A server that cannot be stopped throws before "Done.", leaving the run and the menu as they are.
void TMainWindowLogic::StopServer()
{
    if (Run)
        Run->Stop();
}

bool TMainWindowLogic::ServerRunning() const
{
    return Run && Run->IsRunning();
}

// The run stays as it is: Stop still asks, reaps the server and writes its lines.
void TMainWindowLogic::RunEndedByItself(const platform::ProcessEnd& End)
{
    Run->TellDroppedTotal();
    AppendText(EndedByItselfText(EndedHowText(End.killedBySignal(), End.exitCode, End.signalName))
        + platform::ConsoleLineEnd);
    FrontEnd.ShowServerEnded(true);
    RestartAfterEnd();
}

void TMainWindowLogic::ExitItemClick()
{
    FrontEnd.CloseWindow();
}

bool TMainWindowLogic::FormCloseQuery()
try {
    if (ServerRunning() && !RestartWaiting())
        return FrontEnd.Confirm(ExitQuestion) == TAnswer::Yes;
    return true;
} catch (...) {
    RethrowAsFailureOf(CloseFailedAction);
}

void TMainWindowLogic::FormClose()
{
    if (RestartWaiting()) {
        Run->SetRestartWaiting(false);
        FrontEnd.CancelRestartTimer();
    }
    StopServer();
}

bool TMainWindowLogic::TryClose()
{
    bool closing = false;
    Guarded([this, &closing] {
        if (FormCloseQuery()) {
            FormClose();
            closing = true;
        }
    });
    return closing;
}

void TMainWindowLogic::FormDestroy()
{
    Guarded([this] {
        try {
            IniFile->UpdateFile();
        } catch (...) {
            RethrowAsFailureOf(SettingsSaveFailedAction);
        }
    });
}

} // namespace window
