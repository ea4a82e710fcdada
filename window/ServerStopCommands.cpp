// Stopping the server, and what happens whenever the window closes or the session ends.
#include "window/MainWindowLogic.h"

#include "platform/ConsoleText.h"
#include "platform/ProcessWatch.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <exception>

namespace window {
namespace {

// How often a stop looks whether the server's tree has ended.
constexpr std::chrono::milliseconds StopCheckInterval{200};

} // namespace

bool TMainWindowLogic::Stopping() const
{
    return Run && Run->StopDeadline();
}

void TMainWindowLogic::StopItemClick()
{
    // No server runs during a restart's wait: there is nothing to ask about.
    if (RestartWaiting())
        return CancelRestart();
    // The operator asked already: the item kills now.
    if (Stopping())
        return KillNow();
    if (FrontEnd.Confirm(StopQuestion) != TAnswer::Yes)
        return;
    BeginStop();
}

// A server that cannot be stopped throws before "Done.", leaving the run and the menu as they are.
void TMainWindowLogic::StopServer()
{
    if (Run)
        Run->Stop();
}

void TMainWindowLogic::ShowStopped()
{
    FrontEnd.EnableItem(TMenuItem::Start, true);
    FrontEnd.EnableItem(TMenuItem::Stop, false);
}

void TMainWindowLogic::BeginStop()
{
    if (!Options.AsksToEnd() || !ServerRunning()) {
        StopServer();
        ShowStopped();
        return;
    }
    Run->TellDroppedTotal();
    AppendText(StoppingText(Run->ExePath()) + platform::ConsoleLineEnd);
    Run->SetEndAsked();
    // Whatever goes wrong in asking, the wait and the kill after it still come.
    try {
        for (const std::string& line : Options.StopCommands)
            SendLine(line, false);
        if (Options.StopSignal)
            Run->AskToEnd();
    } catch (const std::exception& failure) {
        AppendNotice(CommandFailureText(failure));
    }
    const std::chrono::seconds wait(Options.StopWaitSeconds);
    AppendText(WaitingForEndText(wait) + platform::ConsoleLineEnd);
    Run->SetStopDeadline(FrontEnd.Now() + wait);
    FrontEnd.ShowStopping(true);
    FrontEnd.EnableItem(TMenuItem::Start, false);
    FrontEnd.EnableItem(TMenuItem::Stop, true);
    CheckStop();
}

// The wait ends when the server has ended and nothing it started runs any more (a launcher's
// program may still be saving after the launcher has gone), or at its deadline.
void TMainWindowLogic::CheckStop()
{
    if (!Stopping())
        return;
    const bool ended = Run->End() && !Run->TreeAlive();
    if (ended || FrontEnd.Now() >= *Run->StopDeadline())
        return EndStop(ended ? &*Run->End() : nullptr, !ended);
    try {
        FrontEnd.StartTimer(TTimer::StopCheck, StopCheckInterval, [this] { Guarded([this] { CheckStop(); }); });
    } catch (const std::exception& failure) {
        // Without a timer the stop cannot wait: the server is killed now.
        FrontEnd.ShowErrorLater(CommandFailureText(failure));
        KillNow();
    }
}

void TMainWindowLogic::KillNow()
{
    if (Stopping())
        EndStop(nullptr, false);
}

void TMainWindowLogic::EndStop(const platform::ProcessEnd* end, bool waitRanOut)
{
    // A server that cannot be killed throws here, and the stop goes on waiting: Kill Now tries again.
    Run->Reap();
    FrontEnd.CancelTimer(TTimer::StopCheck);
    const std::chrono::seconds wait(Options.StopWaitSeconds);
    Run->SetStopDeadline(std::nullopt);
    FrontEnd.ShowStopping(false);
    Run->TellDroppedTotal();
    if (end)
        AppendNotice(StoppedText(EndedHowText(end->killedBySignal(), end->exitCode, end->signalName)));
    else
        AppendNotice(waitRanOut ? NotEndedKilledText(wait) : KilledText);
    AppendText(std::string(DoneText) + platform::ConsoleLineEnd);
    ShowStopped();
    if (CloseAfterStop) {
        CloseAfterStop = false;
        StopDoneForClose = true;
        if (!InCloseRequest)
            FrontEnd.CloseWindow();
    }
    if (SessionEnded)
        std::exchange(SessionEnded, nullptr)();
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
        FrontEnd.CancelTimer(TTimer::Restart);
    }
    StopServer();
}

bool TMainWindowLogic::TryClose()
{
    bool closing = false;
    InCloseRequest = true;
    Guarded([this, &closing] {
        // The stop that this close began has ended: nothing to ask, nothing more to write.
        if (StopDoneForClose) {
            closing = true;
            return;
        }
        // Asked while a stop waits: the window goes once the server has; asked again, at once.
        if (Stopping()) {
            if (CloseAfterStop)
                KillNow();
            else
                CloseAfterStop = true;
            closing = StopDoneForClose;
            return;
        }
        if (!FormCloseQuery())
            return;
        if (ServerRunning() && Options.AsksToEnd() && !RestartWaiting()) {
            CloseAfterStop = true;
            BeginStop();
            closing = StopDoneForClose;
            return;
        }
        FormClose();
        closing = true;
    });
    InCloseRequest = false;
    return closing;
}

void TMainWindowLogic::SessionEnding(std::function<void()> ended)
{
    // Asked again while the stop waits: no more waiting. A server that cannot even be killed is
    // left to what ends it once the program has gone.
    if (Stopping() && SessionEnded) {
        Guarded([this] { KillNow(); });
        if (SessionEnded)
            std::exchange(SessionEnded, nullptr)();
        return;
    }
    SessionEnded = std::move(ended);
    Guarded([this] {
        if (Stopping())
            return;
        if (RestartWaiting()) {
            Run->SetRestartWaiting(false);
            FrontEnd.CancelTimer(TTimer::Restart);
        }
        if (ServerRunning() && Options.AsksToEnd())
            BeginStop();
        else
            StopServer();
    });
    if (!Stopping() && SessionEnded)
        std::exchange(SessionEnded, nullptr)();
}

bool TMainWindowLogic::SessionEndWaits() const
{
    return Stopping() || (ServerRunning() && Options.AsksToEnd() && !RestartWaiting());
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
