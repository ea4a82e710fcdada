#include "platform/Thread.h"

#include <cstdio>
#include <exception>
#include <new>
#include <thread>

namespace platform {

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
    Wake();
}

void TThread::Synchronize(const std::function<void()>& function)
{
    mainThread_->invoke(function);
}

bool TThread::TrySynchronize(const std::function<void()>& function)
{
    try {
        Synchronize(function);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace platform
