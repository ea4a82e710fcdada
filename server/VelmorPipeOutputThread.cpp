#include "server/VelmorPipeOutputThread.h"

#include "server/VelmorController.h"

#include <array>

namespace server {

TVelmorPipeOutputThread::TVelmorPipeOutputThread(std::shared_ptr<TVelmorController> Controller,
    platform::PipeEnd OutputPipe, platform::PipeEnd ErrorPipe,
    std::shared_ptr<platform::MainThreadInvoker> MainThread)
    : TThread(std::move(MainThread))
    , Controller(std::move(Controller))
    , ErrorPipe(std::move(ErrorPipe))
    , OutputPipe(std::move(OutputPipe))
{
}

void TVelmorPipeOutputThread::Execute()
{
    std::array<char, BufferSize> scratch;
    while (!Terminated()) {
        // One chunk at most per turn; standard error only when standard output was empty.
        TurnResult result = PumpOnce(OutputPipe, Stream::Output, scratch);
        if (result == TurnResult::Empty)
            result = PumpOnce(ErrorPipe, Stream::Error, scratch);
        if (result == TurnResult::Empty)
            Pause(Forever, {&OutputPipe, &ErrorPipe});
    }
}

TVelmorPipeOutputThread::TurnResult TVelmorPipeOutputThread::PumpOnce(
    const platform::PipeEnd& Pipe, Stream Which, std::span<char> Scratch)
{
    switch (platform::peekPipe(Pipe)) {
    case platform::PeekResult::Failed:
        return TurnResult::Failed;
    case platform::PeekResult::Empty:
        return TurnResult::Empty;
    case platform::PeekResult::Data:
        break;
    }
    const std::size_t count = platform::readPipe(Pipe, Scratch);
    // A chunk is read even when nobody listens, so that the pipe keeps draining.
    const TServerTextEvent& handler = Which == Stream::Output ? Controller->OnOutput : Controller->OnError;
    if (count > 0 && handler) {
        Buffer.assign(Scratch.data(), count);
        Synchronize([this, Which] { Fire(Which); });
    }
    return TurnResult::Delivered;
}

void TVelmorPipeOutputThread::Fire(Stream Which)
{
    const TServerTextEvent& handler = Which == Stream::Output ? Controller->OnOutput : Controller->OnError;
    if (handler)
        handler(*Controller, Buffer);
}

} // namespace server
