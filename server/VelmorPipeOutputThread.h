#pragma once

#include "platform/Mutex.h"
#include "platform/Pipe.h"
#include "platform/PipeReader.h"
#include "platform/Thread.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class TControllerLink;
class TVelmorController;

// The output pump of one server run: takes what comes into the server's standard output and
// standard error pipes in chunks of at most BufferSize bytes and hands each chunk
// to the main thread, where it raises the controller's OnOutput or OnError. Standard output always
// comes first; the only pause is when both pipes are empty, and it lasts until new output, the
// server's end or a stop request, so that a silent server costs no wake-ups (where the system gives
// no handle to wait for the server's end, the pause asks after it every
// platform::ProcessWatch::AskInterval). Once given a watch on the server, it also raises the controller's
// OnServerEnded when the server ends, after everything the server wrote before its end has been
// handed over. A chunk that cannot be handed over for want of memory is dropped and counted for
// the controller's OnOutputDropped; the pump never ends for that. It owns both read ends and
// closes them when it ends; it releases itself (see TThread). It holds the controller's link, not
// the controller: a chunk handed over after the controller has gone reaches nobody.
class TVelmorPipeOutputThread : public platform::TThread {
public:
    static constexpr std::size_t BufferSize = 8192;

    // Created suspended; Resume() starts it. The read ends come from platform::makePipeForReader().
    // The controller's OnOutput and OnError are to be set by then.
    TVelmorPipeOutputThread(TVelmorController& Controller, platform::PipeEnd OutputPipe,
        platform::PipeEnd ErrorPipe, std::shared_ptr<platform::MainThreadInvoker> MainThread);

    // Called on the main thread once the server runs, which is after the pump has started.
    void WatchServer(platform::ProcessWatch Server);

protected:
    void Execute() override;

private:
    enum class Stream { Output, Error };
    enum class TurnResult { Delivered, Empty, Failed };

    TurnResult PumpOnce(platform::PipeReader& Pipe, Stream Which);
    void Fire(Stream Which);
    void FireServerEnded(const platform::ProcessEnd& End);
    std::optional<platform::ProcessWatch> TakeServerWatch();

    // Destroyed in reverse order: the output pipe is closed before the error pipe.
    std::shared_ptr<TControllerLink> Link;
    // Whether OnOutput and OnError had handlers at the start: a chunk nobody listens to is only
    // drained, without a hand-over.
    bool OutputHandled;
    bool ErrorHandled;
    platform::PipeReader ErrorPipe;
    platform::PipeReader OutputPipe;
    // Written by the pump only while no hand-over is pending, read by the main thread only during one.
    std::string Buffer;
    // Bytes dropped since the last hand-over that got through; kept like Buffer.
    std::size_t Dropped = 0;
    // How soon the end of the server is told again when there was no memory to tell it.
    static constexpr std::chrono::milliseconds RetryAfter{200};
    // The watch from WatchServer(), until the pump takes it.
    platform::Mutex GivenWatchMutex;
    std::optional<platform::ProcessWatch> GivenWatch;
};

} // namespace server
