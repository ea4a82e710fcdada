#include "platform/Pipe.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace platform {

Pipe makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot create a pipe");
    return Pipe{PipeEnd(fds[0]), PipeEnd(fds[1])};
}

PeekResult peekPipe(const PipeEnd& end) noexcept
{
    pollfd entry{end.get(), POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready < 0 || (entry.revents & POLLNVAL))
        return PeekResult::Failed;
    if (entry.revents & POLLIN)
        return PeekResult::Data;
    if (entry.revents & (POLLHUP | POLLERR))
        return PeekResult::Failed;
    return PeekResult::Empty;
}

std::size_t readPipe(const PipeEnd& end, std::span<char> buffer) noexcept
{
    ssize_t count;
    do {
        count = ::read(end.get(), buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

void setNonBlocking(const PipeEnd& end)
{
    int flags = ::fcntl(end.get(), F_GETFL);
    if (flags < 0 || ::fcntl(end.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot set a pipe to non-blocking");
}

std::size_t writePipeWithin(const PipeEnd& end, std::string_view data, std::chrono::milliseconds limit)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t count = ::write(end.get(), data.data() + written, data.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN)
            throw std::system_error(errno, std::generic_category(), "Cannot write to the server");

        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd entry{end.get(), POLLOUT, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count()) + 1) < 0 && errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "Cannot wait for the server's input");
    }
    return written;
}

} // namespace platform
