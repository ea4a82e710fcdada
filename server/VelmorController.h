#pragma once

#include "platform/MainThreadInvoker.h"
#include "platform/Pipe.h"
#include "platform/ProcessWatch.h"
#include "platform/ServerProcess.h"
#include "platform/SystemTypes.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace server {

class TControllerLink;
class TOutgoingQueue;
class TVelmorController;
class TVelmorInputThread;
class TVelmorPipeOutputThread;

// One chunk of server output (1 to 8192 raw bytes) with the controller that read it.
using TServerTextEvent = std::function<void(TVelmorController& Sender, const std::string& Text)>;
// The server has taken none of its waiting input for a while; Waiting bytes are still queued.
using TInputStalledEvent = std::function<void(TVelmorController& Sender, std::size_t Waiting)>;
// Writing to the server's input failed; Message says so with the reason. No later line is taken.
using TInputFailedEvent = std::function<void(TVelmorController& Sender, const std::string& Message)>;
// Bytes of server output that memory running short kept from OnOutput and OnError: told with the
// next chunk that gets through, before it, with the count since the last such notice.
using TOutputDroppedEvent = std::function<void(TVelmorController& Sender, std::size_t Bytes)>;
// The server has ended by itself, the way End says.
using TServerEndedEvent = std::function<void(TVelmorController& Sender, const platform::ProcessEnd& End)>;

// One run of the server: launches it with its standard streams on pipes, pumps its output back to
// the main thread, writes operator input to it and kills it. Every start uses a new controller.
// Its owner alone keeps it: the worker threads reach it through a TControllerLink, so dropping a
// controller ends its run (as Abandon does) and no notification comes from it afterwards, not even
// one that was on its way. All operations run on the main thread.
class TVelmorController {
public:
    static std::unique_ptr<TVelmorController> Create(std::string ExePath, std::string WorkDir,
        std::shared_ptr<platform::MainThreadInvoker> MainThread);
    // Abandons the run, and cuts the link: a hand-over still on its way reaches nothing.
    ~TVelmorController();

    TVelmorController(const TVelmorController&) = delete;
    TVelmorController& operator=(const TVelmorController&) = delete;

    const std::string ExePath;
    const std::string WorkDir;
    // What follows the path on the server's command line (see platform::ServerProcess::launch).
    // Set before Start.
    std::string Arguments;
    // Set before Start and left alone afterwards: the worker threads read them from their own.
    TServerTextEvent OnError;
    TServerTextEvent OnOutput;
    // Raised on the hand-over that follows chunks the pump could not hand over for want of memory.
    TOutputDroppedEvent OnOutputDropped;
    // Raised once when queued input has waited TVelmorInputThread::StallTime without the server
    // taking any of it; again only after everything waiting has been taken.
    TInputStalledEvent OnInputStalled;
    // Raised once when a write to the server's input fails; Send refuses every line after it.
    TInputFailedEvent OnInputFailed;
    // Raised once when the server ends by itself, after the last of its output; never for a server
    // that Stop ends. The controller stays running: the server is reaped by Stop, as ever.
    TServerEndedEvent OnServerEnded;

    // Throws std::runtime_error naming the path and the system's reason when the server cannot be
    // launched; everything made so far is released then and the controller stays not running.
    void Start();
    // Kills the server and ends the run. Throws platform::StopError when the server cannot be
    // killed: the run then goes on whole, still running, and a later Stop tries again.
    void Stop();
    // Ends the run whatever happens, for an owner that goes: as Stop, but a server that cannot be
    // killed is reported on standard error and left to the keeper (see platform::ServerProcess).
    void Abandon() noexcept;
    // Queues Text unchanged while running, to be written after everything sent before as soon as
    // the server's input takes it; never waits. Throws std::runtime_error, queueing nothing, when
    // the queue would grow beyond TOutgoingQueue::Limit, or when a write to the server's input has
    // failed ("Cannot send to Velmor: <reason>"). Stop drops what still waits.
    void Send(std::string_view Text);
    // Asks the server to end as the system asks a console program (see
    // platform::ServerProcess::askToEnd); the run goes on until it ends. Throws
    // platform::StopError. Does nothing when not running.
    void AskToEnd();
    // Whether any process of the server's tree is alive; false when not running.
    bool TreeAlive() const;
    bool IsRunning() const { return Running; }
    // The server's process while running, else 0.
    platform::ProcessId ServerId() const;
    // What the run's threads hold of it.
    const std::shared_ptr<TControllerLink>& Link() const { return OwnLink; }

private:
    TVelmorController(std::string ExePath, std::string WorkDir,
        std::shared_ptr<platform::MainThreadInvoker> MainThread);
    // Ends the pump and the writer and lets go of the server and every pipe end.
    void EndRun();

    std::shared_ptr<platform::MainThreadInvoker> MainThread;
    std::shared_ptr<TControllerLink> OwnLink;
    std::weak_ptr<TVelmorPipeOutputThread> OutputThread;
    // Owns the write end of the server's standard input.
    std::weak_ptr<TVelmorInputThread> InputThread;
    std::shared_ptr<TOutgoingQueue> Outgoing;
    std::optional<platform::ServerProcess> Process;
    bool Running = false;
    // The server's own ends, kept until Stop so that each output pipe always has a writer.
    platform::PipeEnd ServerStdIn;
    platform::PipeEnd ServerStdOut;
    platform::PipeEnd ServerStdErr;
    // Copies of the pump's read ends, kept until Stop: a pump that ends early closes its own, and
    // the server's writes must then wait in a full pipe, not break it.
    platform::PipeEnd StdOutRead;
    platform::PipeEnd StdErrRead;
};

} // namespace server
