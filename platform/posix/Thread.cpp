#include "platform/Thread.h"

#include "platform/SystemError.h"

#include <array>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace platform {

TThread::TThread(std::shared_ptr<MainThreadInvoker> mainThread)
    : mainThread_(std::move(mainThread))
    , wakeSignal_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!wakeSignal_)
        throw std::system_error(errno, std::generic_category(), "Cannot create a worker thread");
}

void TThread::Wake()
{
    const std::uint64_t one = 1;
    if (::write(wakeSignal_.get(), &one, sizeof one) < 0 && errno != EAGAIN)
        reportSystemError("Cannot wake a worker thread", errno);
}

void TThread::Pause(std::chrono::milliseconds time, std::initializer_list<const PipeReader*> readable,
    const PipeEnd* writable, const ProcessWatch* ending)
{
    std::array<pollfd, MaxPausePipes + 2> watched{};
    watched[0] = {wakeSignal_.get(), POLLIN, 0};
    nfds_t count = 1;
    for (const PipeReader* pipe : readable)
        watched.at(count++) = {pipe->readySignal().get(), POLLIN, 0};
    if (writable)
        watched.at(count++) = {writable->get(), POLLOUT, 0};
    // A watch without a pidfd is asked again after each interval, by the caller's end().
    const bool askEnding = ending && *ending && !ending->handle();
    if (ending && ending->handle())
        watched.at(count++) = {ending->handle().get(), POLLIN, 0};
    if (askEnding)
        time = std::min(time, std::chrono::duration_cast<std::chrono::milliseconds>(ProcessWatch::AskInterval));
    const int timeout
        = time == Forever ? -1 : static_cast<int>(std::min<std::chrono::milliseconds::rep>(time.count(), INT_MAX));
    if (::poll(watched.data(), count, timeout) < 0 && errno != EINTR)
        reportSystemError("Cannot pause a worker thread", errno);
    // Reading resets the signal; the terminated flag keeps a stop request.
    std::uint64_t wakes;
    if ((watched[0].revents & POLLIN) && ::read(wakeSignal_.get(), &wakes, sizeof wakes) < 0 && errno != EAGAIN)
        reportSystemError("Cannot reset a worker thread's wake-up", errno);
}

} // namespace platform
