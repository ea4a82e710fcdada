#include "server/VelmorPipeOutputThread.h"

#include "server/ControllerLink.h"
#include "server/VelmorController.h"

#include <new>
#include <utility>

namespace server {

TVelmorPipeOutputThread::TVelmorPipeOutputThread(TVelmorController& Controller,
    platform::PipeEnd OutputPipe, platform::PipeEnd ErrorPipe,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
    : TThread(std::move(MainThread))
    , Link(Controller.Link())
    , OutputHandled(static_cast<bool>(Controller.OnOutput))
    , ErrorHandled(static_cast<bool>(Controller.OnError))
    , ErrorPipe(std::move(ErrorPipe), BufferSize)
    , OutputPipe(std::move(OutputPipe), BufferSize)
{
    // Made whole here, so that handing a chunk over never asks for memory on the pump's side.
    Buffer.reserve(BufferSize);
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
            if (Link->Stopping()) {
                Pause(Forever, {&OutputPipe, &ErrorPipe});
                continue;
            }
            // Both pipes were empty after the end: the server's last output has been handed over.
            // Without the memory to tell it, the end is told again a moment later.
            if (!TrySynchronize([this, end = &*serverEnd] { FireServerEnded(*end); })) {
                Pause(RetryAfter, {&OutputPipe, &ErrorPipe});
                continue;
            }
            serverEnd.reset();
            *server = {};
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
    if (Which == Stream::Output ? OutputHandled : ErrorHandled) {
        Buffer.assign(taken.bytes.data(), taken.bytes.size());
        // Memory running short costs this chunk, never the pump: the pipe keeps draining, so the
        // server never blocks on it, and the count goes with the next chunk that gets through.
        if (!TrySynchronize([this, Which] { Fire(Which); }))
            Dropped += taken.bytes.size();
    }
    return TurnResult::Delivered;
}

void TVelmorPipeOutputThread::FireServerEnded(const platform::ProcessEnd& End)
{
    // A server that Stop has killed did not end by itself.
    TVelmorController* controller = Link->Get();
    if (controller && controller->IsRunning() && controller->OnServerEnded)
        controller->OnServerEnded(*controller, End);
}

void TVelmorPipeOutputThread::Fire(Stream Which)
{
    TVelmorController* controller = Link->Get();
    if (!controller)
        return;
    if (Dropped != 0 && controller->OnOutputDropped) {
        controller->OnOutputDropped(*controller, Dropped);
        Dropped = 0;
    }
    const TServerTextEvent& handler = Which == Stream::Output ? controller->OnOutput : controller->OnError;
    if (handler)
        handler(*controller, Buffer);
}

} // namespace server
