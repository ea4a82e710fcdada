#pragma once

#include "platform/ProcessWatch.h"
#include "platform/SystemTypes.h"
#include "window/ConsoleLog.h"
#include "window/DroppedOutput.h"
#include "window/ServerConsoleText.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class MainThreadInvoker;
}
namespace server {
class TVelmorController;
}

namespace window {

// What a server run needs of the window that shows it. Main thread only.
class TServerRunWindow {
public:
    // Valid UTF-8 for the console; the run's log has it already. Throws std::bad_alloc, showing
    // nothing, when the console has no memory for it.
    virtual void ShowRunText(std::string_view utf8) = 0;
    // The error box, once the current event is done: the hand-over that brought it goes on.
    virtual void ShowErrorLater(const std::string& message) = 0;
    // The server has ended by itself, after the last of its output.
    virtual void RunEndedByItself(const platform::ProcessEnd& end) = 0;

protected:
    ~TServerRunWindow() = default;
};

// One run of the server as the window has it, from its start until the next start or the
// window's end: the controller and the wiring of its events, the run's log, the decoding of the
// server's text, the output that memory running short kept out of the console, and whether a
// restart waits. Dropping it ends its server, as the program's end does, without waiting for
// anything the main thread must serve; a chunk still on its way then reaches nothing.
class TServerRun {
public:
    // A run not started yet of the executable at exePath with `arguments`, in its folder.
    TServerRun(TServerRunWindow& window, std::string exePath, std::string arguments,
        std::shared_ptr<platform::MainThreadInvoker> mainThread);
    ~TServerRun();
    TServerRun(const TServerRun&) = delete;
    TServerRun& operator=(const TServerRun&) = delete;

    const std::string& ExePath() const;
    // From a successful Start until Stop or Reap, also after the server's own end.
    bool IsRunning() const;
    // The server's process while running, else 0.
    platform::ProcessId ServerId() const;

    // From now on the run's text also goes to a new log file in `folder`. A log that cannot be
    // made or written is told in the console, and the run goes on without one.
    void KeepLog(const std::string& folder);
    void EndLog();

    // Text of the run for the console and the run's log; where output was dropped before it, the
    // console is told that first.
    void Show(std::string_view utf8);
    // As the run ends: the run's total of dropped bytes, when the console has not told it yet.
    // Without even the memory for that line, the end goes on without it.
    void TellDroppedTotal() noexcept;

    // "Starting Velmor in <path>..." and the launch; throws the failure, naming what failed.
    void Start();
    // "Stopping Velmor in <path>...", the kill, "Done.". A server that cannot be stopped throws
    // before "Done.", and the run goes on as it was.
    void Stop();
    // Ends the run without a word: the end of a run that ended by itself, before a restart.
    void Reap();
    // Queues the server's bytes for its input while the run goes on; see TVelmorController::Send.
    void Send(std::string_view serverText);

    // Asks the server to end the way the system asks a console program: SIGTERM to its process
    // group on POSIX, Ctrl+C through its console on Windows. Throws what the system said.
    void AskToEnd();
    // Whether any process of the server's tree still runs (an ended server that is not reaped
    // yet does not count).
    bool TreeAlive() const;
    // The server's own end, once the pump has told it.
    const std::optional<platform::ProcessEnd>& End() const { return ServerEnd; }
    void SetEnd(const platform::ProcessEnd& end) { ServerEnd = end; }

    // Whether the operator asked the server to end (a stop's lines or signal, or a typed stop
    // line): its end is a stop's, not a crash.
    bool EndAsked() const { return AskedToEnd; }
    void SetEndAsked() { AskedToEnd = true; }
    // While a stop waits for the server to end: until when.
    const std::optional<std::chrono::steady_clock::time_point>& StopDeadline() const { return WaitUntil; }
    void SetStopDeadline(std::optional<std::chrono::steady_clock::time_point> deadline) { WaitUntil = deadline; }

    // Whether the run ended by itself and waits for its restart.
    bool RestartWaiting() const { return AwaitingRestart; }
    void SetRestartWaiting(bool waiting) { AwaitingRestart = waiting; }

private:
    // One chunk of the server's output or error output on its way to the console; without the
    // memory for it, it is dropped and counted in Drops.
    void ShowServerText(const std::string& bytes, bool error);
    void ShowWithoutNotice(std::string_view utf8);

    TServerRunWindow& Window;
    std::shared_ptr<platform::MainThreadInvoker> MainThread;
    TServerConsoleText ServerText;
    TDroppedOutput Drops;
    std::unique_ptr<TConsoleLog> Log;
    bool AwaitingRestart = false;
    bool AskedToEnd = false;
    std::optional<platform::ProcessEnd> ServerEnd;
    std::optional<std::chrono::steady_clock::time_point> WaitUntil;
    // Last, so that it goes first: its events reach the members above.
    std::unique_ptr<server::TVelmorController> Controller;
};

} // namespace window
