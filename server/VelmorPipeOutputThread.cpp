#include "server/VelmorPipeOutputThread.h"

#include "server/VelmorController.h"

#include <utility>

namespace server {

TVelmorPipeOutputThread::TVelmorPipeOutputThread(std::shared_ptr<TVelmorController> Controller,
    platform::PipeEnd OutputPipe, platform::PipeEnd ErrorPipe,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
    : TThread(std::move(MainThread))
    , Controller(std::move(Controller))
    , ErrorPipe(std::move(ErrorPipe), BufferSize)
    , OutputPipe(std::move(OutputPipe), BufferSize)
{
}

void TVelmorPipeOutputThread::WatchServer(platform::ProcessWatch Server)
{
    {
        std::lock_guard lock(GivenWatchMutex);
        GivenWatch = std::move(Server);
    }
    Wake();
}

std::optional<platform::ProcessWatch> TVelmorPipeOutputThread::TakeServerWatch()
{
    std::lock_guard lock(GivenWatchMutex);
    return std::exchange(GivenWatch, std::nullopt);
}

void TVelmorPipeOutputThread::Execute()
{
    // None until WatchServer() has been called.
    std::optional<platform::ProcessWatch> server;
    // Set once the server has been seen ended, until both pipes have been found empty after that.
    std::optional<platform::ProcessEnd> serverEnd;
    while (!Terminated()) {
        if (!server)
            server = TakeServerWatch();
        // One chunk at most per turn; standard error only when standard output was empty.
        TurnResult result = PumpOnce(OutputPipe, Stream::Output);
        if (result == TurnResult::Empty)
            result = PumpOnce(ErrorPipe, Stream::Error);
        if (result != TurnResult::Empty)
            continue;
        if (serverEnd) {
            // Held back while Stop kills the server: until the pump ends, or the kill fails and
            // Stop wakes it to tell an end that was the server's own after all.
            if (Controller->Stopping()) {
                Pause(Forever, {&OutputPipe, &ErrorPipe});
                continue;
            }
            // Both pipes were empty after the end: the server's last output has been handed over.
            const platform::ProcessEnd end = *std::exchange(serverEnd, std::nullopt);
            *server = {};
            Synchronize([this, &end] { FireServerEnded(end); });
            continue;
        }
        // Whatever the server wrote before its end is in the pipes by now: one more look at both.
        if (server && (serverEnd = server->end()))
            continue;
        Pause(Forever, {&OutputPipe, &ErrorPipe}, nullptr, server ? &*server : nullptr);
    }
}

TVelmorPipeOutputThread::TurnResult TVelmorPipeOutputThread::PumpOnce(platform::PipeReader& Pipe, Stream Which)
{
    const platform::PipeReader::Taken taken = Pipe.take();
    switch (taken.state) {
    case platform::PipeState::Failed:
        return TurnResult::Failed;
    case platform::PipeState::Empty:
        return TurnResult::Empty;
    case platform::PipeState::Data:
        break;
    }
    // A chunk is read even when nobody listens, so that the pipe keeps draining.
    const TServerTextEvent& handler = Which == Stream::Output ? Controller->OnOutput : Controller->OnError;
    if (handler) {
        Buffer.assign(taken.bytes.data(), taken.bytes.size());
        Synchronize([this, Which] { Fire(Which); });
    }
    return TurnResult::Delivered;
}

void TVelmorPipeOutputThread::FireServerEnded(const platform::ProcessEnd& End)
{
    // A server that Stop has killed did not end by itself.
    if (Controller->IsRunning() && Controller->OnServerEnded)
        Controller->OnServerEnded(*Controller, End);
}

void TVelmorPipeOutputThread::Fire(Stream Which)
{
    const TServerTextEvent& handler = Which == Stream::Output ? Controller->OnOutput : Controller->OnError;
    if (handler)
        handler(*Controller, Buffer);
}

} // namespace server
