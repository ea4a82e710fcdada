// Options > Restart Server When It Ends: the item, its setting, and the wait between a server's
// own end and its next start.
#include "window/MainWindowLogic.h"

#include "platform/ConsoleText.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <exception>
#include <string>

namespace window {
namespace {

// The window's own lines here are ASCII: they need no check on their way to the console.
std::string restartLine(const std::string& text)
{
    return text + platform::ConsoleLineEnd;
}

} // namespace

bool TMainWindowLogic::RestartWaiting() const
{
    return Run && Run->RestartWaiting();
}

void TMainWindowLogic::ReadRestartOnEnd()
{
    RestartChecked = IniFile->ReadString(prefs::kServerSection, prefs::kRestartOnEndKey, "") == "1";
    FrontEnd.CheckRestartItem(RestartChecked);
}

void TMainWindowLogic::RestartItemClick()
{
    RestartChecked = !RestartChecked;
    FrontEnd.CheckRestartItem(RestartChecked);
    if (!RestartChecked && RestartWaiting())
        CancelRestart();
    try {
        // The key appears only now, so that a file the operator never changed this way stays as it was.
        IniFile->WriteString(prefs::kServerSection, prefs::kRestartOnEndKey, RestartChecked ? "1" : "0");
        IniFile->UpdateFile();
    } catch (...) {
        RethrowAsFailureOf(SettingsSaveFailedAction);
    }
}

void TMainWindowLogic::RestartAfterEnd()
{
    if (!RestartChecked)
        return;
    if (Restart.RunEnded(FrontEnd.Now()) == TServerRestart::TDecision::GiveUp) {
        AppendText(restartLine(NotRestartingText(TServerRestart::ShortRunsBeforeGivingUp, TServerRestart::ShortRun)));
        return;
    }
    AppendText(restartLine(RestartingText(TServerRestart::Delay)));
    try {
        FrontEnd.StartRestartTimer(TServerRestart::Delay, [this] { RestartDue(); });
    } catch (const std::exception& failure) {
        // Told after the hand-over that brought the end; the run stays as it ended.
        FrontEnd.ShowErrorLater(CommandFailureText(failure));
        return;
    }
    Run->SetRestartWaiting(true);
    FrontEnd.ShowRestarting(true);
}

void TMainWindowLogic::RestartDue()
{
    Run->SetRestartWaiting(false);
    FrontEnd.ShowRestarting(false);
    const auto showStopped = [this] {
        FrontEnd.EnableItem(TMenuItem::Start, true);
        FrontEnd.EnableItem(TMenuItem::Stop, false);
    };
    Guarded([&] {
        try {
            // The ended run is reaped first, as Stop would, but without its lines.
            Run->Reap();
            StartRun();
        } catch (...) {
            // A launch that fails ends the restarts: its box tells why, and Start is there to try again.
            showStopped();
            throw;
        }
        // The operator cancelled the dialog that asks for a server that is gone.
        if (!ServerRunning())
            showStopped();
    });
}

void TMainWindowLogic::CancelRestart()
{
    Run->SetRestartWaiting(false);
    FrontEnd.CancelRestartTimer();
    FrontEnd.ShowRestarting(false);
    AppendText(restartLine(RestartCancelledText));
    Run->Reap();
    FrontEnd.EnableItem(TMenuItem::Start, true);
    FrontEnd.EnableItem(TMenuItem::Stop, false);
}

} // namespace window
