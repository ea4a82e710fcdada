#include "platform/Thread.h"

#include <cstdio>
#include <exception>
#include <thread>

namespace platform {

TThread::TThread(std::shared_ptr<MainThreadInvoker> mainThread) : mainThread_(std::move(mainThread)) {}

void TThread::Resume()
{
    std::thread([self = shared_from_this()]() mutable {
        self->Run();
        // The last reference may be this one: the object then goes away on its own thread.
        self.reset();
    }).detach();
}

void TThread::Run() noexcept
{
    if (Terminated())
        return;
    try {
        Execute();
    } catch (const HandOverRefused&) {
        // The main thread is gone; ending quietly is all that is left to do.
    } catch (const std::exception& error) {
        std::fprintf(stderr, "VelmorWrapper: a worker thread ended with an error: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "VelmorWrapper: a worker thread ended with an unknown error\n");
    }
}

void TThread::Terminate()
{
    terminated_.store(true, std::memory_order_release);
    // Taking the lock orders the flag with a Pause() that is about to wait.
    std::lock_guard lock(pauseMutex_);
    pauseWake_.notify_all();
}

void TThread::Synchronize(const std::function<void()>& function)
{
    mainThread_->invoke(function);
}

void TThread::Pause(std::chrono::milliseconds time)
{
    std::unique_lock lock(pauseMutex_);
    pauseWake_.wait_for(lock, time, [this] { return Terminated(); });
}

} // namespace platform
