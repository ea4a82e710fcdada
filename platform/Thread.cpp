#include "platform/Thread.h"

#include "platform/SystemError.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

TThread::TThread(std::shared_ptr<MainThreadInvoker> mainThread)
    : mainThread_(std::move(mainThread))
    , terminateSignal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!terminateSignal_)
        throw std::system_error(errno, std::generic_category(), "Cannot create a worker thread");
}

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
    const std::uint64_t one = 1;
    if (::write(terminateSignal_.get(), &one, sizeof one) < 0 && errno != EAGAIN)
        reportSystemError("Cannot wake a worker thread", errno);
}

void TThread::Synchronize(const std::function<void()>& function)
{
    mainThread_->invoke(function);
}

void TThread::Pause(std::chrono::milliseconds time, std::initializer_list<const PipeEnd*> pipes)
{
    std::array<pollfd, MaxPausePipes + 1> watched{};
    watched[0] = {terminateSignal_.get(), POLLIN, 0};
    nfds_t count = 1;
    for (const PipeEnd* pipe : pipes)
        watched.at(count++) = {pipe->get(), POLLIN, 0};
    if (::poll(watched.data(), count, static_cast<int>(time.count())) < 0 && errno != EINTR)
        reportSystemError("Cannot pause a worker thread", errno);
}

} // namespace platform
