#include "window/BackgroundFileWork.h"

#include "platform/FailureReason.h"
#include "platform/MainThreadInvoker.h"

namespace window {

TBackgroundFileWork::TBackgroundFileWork(Write write, std::shared_ptr<platform::MainThreadInvoker> mainThread, Done done)
    : Shared(std::make_shared<State>())
{
    Shared->OnDone = std::move(done);
    Thread = std::thread(&TBackgroundFileWork::Run, Shared, std::move(write), std::move(mainThread));
}

TBackgroundFileWork::~TBackgroundFileWork()
{
    Shared->OnDone = nullptr;
    std::unique_lock lock(Shared->Mutex);
    Shared->Changed.wait(lock, [this] { return Shared->Written; });
    lock.unlock();
    Thread.detach();
}

bool TBackgroundFileWork::Finished() const
{
    std::lock_guard lock(Shared->Mutex);
    return Shared->Written;
}

void TBackgroundFileWork::Run(std::shared_ptr<State> state, Write write, std::shared_ptr<platform::MainThreadInvoker> mainThread)
{
    std::optional<std::string> failure;
    try {
        failure = write();
    } catch (const std::exception& error) {
        failure = platform::failureReason(error);
    } catch (...) {
        failure = "unknown error";
    }
    {
        std::lock_guard lock(state->Mutex);
        state->Written = true;
    }
    state->Changed.notify_all();
    try {
        mainThread->invoke([&state, &failure] {
            // A copy: the news may end the owner, which drops OnDone.
            if (Done done = state->OnDone)
                done(failure);
        });
    } catch (...) {
        // The main thread takes no hand-overs any more (the window is gone), or the news itself
        // failed there; either way nobody is left to tell.
    }
}

} // namespace window
