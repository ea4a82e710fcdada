#pragma once

#include "platform/Mutex.h"
#include "platform/Pipe.h"
#include "platform/PipeReader.h"
#include "platform/Thread.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class TVelmorController;

// The output pump of one server run: takes what comes into the server's standard output and
// standard error pipes in chunks of at most BufferSize bytes and hands each chunk
// to the main thread, where it raises the controller's OnOutput or OnError. Standard output always
// comes first; the only pause is when both pipes are empty, and it lasts until new output, the
// server's end or a stop request, so that a silent server costs no wake-ups (where the system gives
// no handle to wait for the server's end, the pause asks after it every
// platform::ProcessWatch::AskInterval). Once given a watch on the server, it also raises the controller's
// OnServerEnded when the server ends, after everything the server wrote before its end has been
// handed over. It owns both read ends and closes them when it ends; it releases itself (see TThread).
class TVelmorPipeOutputThread : public platform::TThread {
public:
    static constexpr std::size_t BufferSize = 8192;

    // Created suspended; Resume() starts it. The read ends come from platform::makePipeForReader().
    TVelmorPipeOutputThread(std::shared_ptr<TVelmorController> Controller, platform::PipeEnd OutputPipe,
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
    std::shared_ptr<TVelmorController> Controller;
    platform::PipeReader ErrorPipe;
    platform::PipeReader OutputPipe;
    // Written by the pump only while no hand-over is pending, read by the main thread only during one.
    std::string Buffer;
    // The watch from WatchServer(), until the pump takes it.
    platform::Mutex GivenWatchMutex;
    std::optional<platform::ProcessWatch> GivenWatch;
};

} // namespace server
