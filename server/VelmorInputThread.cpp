#include "server/VelmorInputThread.h"

#include "server/ControllerLink.h"
#include "server/OutgoingQueue.h"
#include "server/VelmorController.h"

#include <new>

namespace server {

TVelmorInputThread::TVelmorInputThread(TVelmorController& Controller, platform::PipeEnd InputPipe,
    std::shared_ptr<TOutgoingQueue> Queue, std::shared_ptr<platform::MainThreadInvoker> MainThread)
    : TThread(std::move(MainThread))
    , Link(Controller.Link())
    , InputPipe(std::move(InputPipe))
    , Queue(std::move(Queue))
{
}

void TVelmorInputThread::Execute()
{
    using Clock = std::chrono::steady_clock;
    // When the server last took bytes, or the queue last turned from empty to waiting.
    Clock::time_point lastProgress = Clock::now();
    std::size_t waiting = 0;
    bool told = false;
    while (!Terminated()) {
        const bool wasEmpty = waiting == 0;
        bool progressed = false;
        try {
            waiting = Queue->WriteSome([&](std::string_view bytes) {
                const std::size_t taken = platform::writePipeSome(InputPipe, bytes);
                progressed = taken > 0;
                return taken;
            });
        } catch (const std::exception&) {
            // The queue has failed with the reason; no byte is written after a lost one. Without
            // the memory to tell it, it is told a moment later.
            while (!Terminated() && !TellFailure())
                Pause(RetryAfter);
            // The input stays open until Stop: a server that takes its end for a stop request
            // would otherwise go as well.
            while (!Terminated())
                Pause(Forever);
            return;
        }
        const auto now = Clock::now();
        if (progressed || wasEmpty)
            lastProgress = now;
        if (waiting == 0) {
            told = false;
            Pause(Forever);
        } else if (told) {
            Pause(Forever, {}, &InputPipe);
        } else if (now - lastProgress >= StallTime) {
            // Without the memory to tell it, the stall is told a moment later.
            told = TrySynchronize([this, waiting] { Fire(waiting); });
            if (!told)
                Pause(RetryAfter, {}, &InputPipe);
        } else {
            Pause(std::chrono::ceil<std::chrono::milliseconds>(lastProgress + StallTime - now), {}, &InputPipe);
        }
    }
}

bool TVelmorInputThread::TellFailure()
{
    try {
        const std::string message = Queue->Failure().value_or("Cannot send to Velmor");
        return TrySynchronize([this, &message] { FireFailed(message); });
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void TVelmorInputThread::Fire(std::size_t Waiting)
{
    // A run stopped meanwhile has dropped its input: nothing waits any more.
    if (Terminated())
        return;
    if (TVelmorController* controller = Link->Get(); controller && controller->OnInputStalled)
        controller->OnInputStalled(*controller, Waiting);
}

void TVelmorInputThread::FireFailed(const std::string& Message)
{
    if (Terminated())
        return;
    if (TVelmorController* controller = Link->Get(); controller && controller->OnInputFailed)
        controller->OnInputFailed(*controller, Message);
}

} // namespace server
