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

bool TMainWindowLogic::RestartAfterEnd()
{
    if (!RestartChecked)
        return false;
    if (Restart.RunEnded(FrontEnd.Now()) == TServerRestart::TDecision::GiveUp) {
        AppendNotice(NotRestartingText(TServerRestart::ShortRunsBeforeGivingUp, TServerRestart::ShortRun));
        return false;
    }
    AppendNotice(RestartingText(TServerRestart::Delay));
    try {
        FrontEnd.StartTimer(TTimer::Restart, TServerRestart::Delay, [this] { RestartDue(); });
    } catch (const std::exception& failure) {
        // Told after the hand-over that brought the end; the run stays as it ended.
        FrontEnd.ShowErrorLater(CommandFailureText(failure));
        return false;
    }
    Run->SetRestartWaiting(true);
    FrontEnd.ShowRestarting(true);
    return true;
}

void TMainWindowLogic::RestartDue()
{
    Run->SetRestartWaiting(false);
    FrontEnd.ShowRestarting(false);
    // The ended run was reaped as it ended.
    Guarded([&] {
        try {
            StartRun();
        } catch (...) {
            // A launch that fails ends the restarts: its box tells why, and Start is there to try again.
            ShowStopped();
            throw;
        }
        // The operator cancelled the dialog that asks for a server that is gone.
        if (!ServerRunning())
            ShowStopped();
    });
}

void TMainWindowLogic::CancelRestart()
{
    Run->SetRestartWaiting(false);
    FrontEnd.CancelTimer(TTimer::Restart);
    FrontEnd.ShowRestarting(false);
    AppendNotice(RestartCancelledText);
    ShowStopped();
}

} // namespace window
