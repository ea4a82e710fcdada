#include "window/ServerRun.h"

#include "platform/ConsoleText.h"
#include "platform/FailureReason.h"
#include "platform/ServerProcess.h"
#include "platform/Utf8Stream.h"
#include "server/VelmorController.h"
#include "window/ProgramTexts.h"
#include "window/ServerFolder.h"

#include <new>

namespace window {
namespace {

// A line of the window's own for the console, with what is not UTF-8 in it (a path's bytes)
// shown as U+FFFD.
std::string consoleLine(const std::string& text)
{
    platform::TUtf8Stream stream;
    return std::string(stream.take(text + platform::ConsoleLineEnd));
}

} // namespace

TServerRun::TServerRun(TServerRunWindow& window, std::string exePath, std::string arguments,
    std::shared_ptr<platform::MainThreadInvoker> mainThread)
    : Window(window)
    , MainThread(std::move(mainThread))
{
    const std::string workDir = WorkingDirectoryOf(exePath);
    Controller = server::TVelmorController::Create(std::move(exePath), workDir, MainThread);
    Controller->Arguments = std::move(arguments);
    // Connected before the start, so that no output of the run arrives unconnected. The events
    // reach this run only while it is there: the controller goes first, and with it its link.
    Controller->OnOutput = [this](server::TVelmorController&, const std::string& text) { ShowServerText(text, false); };
    Controller->OnError = [this](server::TVelmorController&, const std::string& text) { ShowServerText(text, true); };
    Controller->OnOutputDropped = [this](server::TVelmorController&, std::size_t bytes) { Drops.Dropped(bytes); };
    // The box opens after the hand-over, not inside it, so output keeps arriving under it.
    Controller->OnInputStalled = [this](server::TVelmorController&, std::size_t waiting) {
        Window.ShowErrorLater(InputStalledText(waiting));
    };
    Controller->OnInputFailed = [this](server::TVelmorController&, const std::string& message) {
        Window.ShowErrorLater(message);
    };
    Controller->OnServerEnded = [this](server::TVelmorController&, const platform::ProcessEnd& end) {
        Window.RunEndedByItself(end);
    };
}

TServerRun::~TServerRun() = default;

const std::string& TServerRun::ExePath() const
{
    return Controller->ExePath;
}

bool TServerRun::IsRunning() const
{
    return Controller->IsRunning();
}

platform::ProcessId TServerRun::ServerId() const
{
    return Controller->ServerId();
}

void TServerRun::KeepLog(const std::string& folder)
{
    auto tellFailure = [this](const std::string& reason) {
        Log.reset();
        Show(LogStoppedText(reason) + platform::ConsoleLineEnd);
    };
    try {
        Log = std::make_unique<TConsoleLog>(folder, TConsoleLog::Clock::now(), MainThread, tellFailure);
    } catch (const std::exception& failure) {
        tellFailure(platform::failureReason(failure));
    }
}

void TServerRun::EndLog()
{
    Log.reset();
}

void TServerRun::Show(std::string_view utf8)
{
    // Output dropped for want of memory is told where it is missing, once there is memory again.
    if (Drops.NoticeDue()) {
        ShowWithoutNotice(Drops.Notice());
        Drops.NoticeShown();
    }
    ShowWithoutNotice(utf8);
}

// The console keeps what it held when it throws; the log then never sees the text.
void TServerRun::ShowWithoutNotice(std::string_view utf8)
{
    Window.ShowRunText(utf8);
    if (Log)
        Log->Append(utf8);
}

// One line however many gaps, told or not.
void TServerRun::TellDroppedTotal() noexcept
{
    if (!Drops.TotalDue())
        return;
    try {
        ShowWithoutNotice(Drops.Notice());
        Drops.NoticeShown();
    } catch (const std::bad_alloc&) {
    }
}

// Memory running short drops the chunk, never the hand-over: the pump goes on draining the pipes.
void TServerRun::ShowServerText(const std::string& bytes, bool error)
try {
    const std::string_view text = error ? ServerText.Error(bytes) : ServerText.Output(bytes);
    if (error)
        Show(TServerConsoleText::kErrorMark);
    Show(text);
} catch (const std::bad_alloc&) {
    Drops.Dropped(bytes.size());
}

void TServerRun::Start()
{
    Show(consoleLine(StartingText(Controller->ExePath)));
    try {
        Controller->Start();
    } catch (const std::exception& failure) {
        // Whatever stopped the start (memory, threads, descriptors) is told as a failed launch.
        if (platform::namesWhatFailed(failure))
            throw;
        throw platform::LaunchError(Controller->ExePath, failure);
    }
}

void TServerRun::Stop()
{
    TellDroppedTotal();
    Show(consoleLine(StoppingText(Controller->ExePath)));
    Controller->Stop();
    Show(consoleLine(DoneText));
}

void TServerRun::Reap()
{
    Controller->Stop();
}

void TServerRun::Send(std::string_view serverText)
{
    Controller->Send(serverText);
}

void TServerRun::AskToEnd()
{
    Controller->AskToEnd();
}

bool TServerRun::TreeAlive() const
{
    return Controller->TreeAlive();
}

} // namespace window
