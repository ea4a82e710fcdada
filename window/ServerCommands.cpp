// Locating and starting the server, and what a server that ends by itself leaves.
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
    ReplaceRun(std::make_unique<TServerRun>(runWindow, path, Options.Arguments, MainThread));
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

bool TMainWindowLogic::ServerRunning() const
{
    return Run && Run->IsRunning();
}

// The server's own end, told after its last output. Outside a stop, nothing of it may run on
// beside a new server (holding its port or its world): what it left is ended and it is reaped
// at once, and the window shows it stopped unless a restart waits.
void TMainWindowLogic::RunEndedByItself(const platform::ProcessEnd& End)
{
    Run->SetEnd(End);
    if (Run->StopDeadline())
        return CheckStop();
    Run->TellDroppedTotal();
    const std::string how = EndedHowText(End.killedBySignal(), End.exitCode, End.signalName);
    Run->Reap();
    // A stop line that the operator typed: the end asked for, not a crash.
    if (Run->EndAsked()) {
        AppendNotice(StoppedText(how));
        return ShowStopped();
    }
    AppendNotice(EndedByItselfText(how));
    FrontEnd.ShowServerEnded(true);
    if (!RestartAfterEnd())
        ShowStopped();
}

} // namespace window
