#include "platform/Pipe.h"
#include "platform/PipeReader.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

// read(), again when a signal interrupted it; errno tells why it failed.
ssize_t readUninterrupted(const PipeEnd& end, std::span<char> buffer) noexcept
{
    ssize_t count;
    do {
        count = ::read(end.get(), buffer.data(), buffer.size());
    } while (count < 0 && errno == EINTR);
    return count;
}

} // namespace

Pipe makePipe()
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot create a pipe");
    return Pipe{PipeEnd(fds[0]), PipeEnd(fds[1])};
}

PipeEnd duplicatePipeEnd(const PipeEnd& end)
{
    PipeEnd copy(::fcntl(end.get(), F_DUPFD_CLOEXEC, 0));
    if (!copy)
        throw std::system_error(errno, std::generic_category(), "Cannot duplicate a pipe end");
    return copy;
}

std::size_t readPipe(const PipeEnd& end, std::span<char> buffer) noexcept
{
    const ssize_t count = readUninterrupted(end, buffer);
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

Pipe makePipeForReader()
{
    Pipe pipe = makePipe();
    setNonBlocking(pipe.read);
    return pipe;
}

struct PipeReader::Reading {
    explicit Reading(std::size_t bufferSize) : buffer(std::make_unique<char[]>(bufferSize)), size(bufferSize) {}

    std::unique_ptr<char[]> buffer;
    std::size_t size;
};

PipeReader::PipeReader(PipeEnd end, std::size_t bufferSize)
    : end_(std::move(end))
    , reading_(std::make_unique<Reading>(bufferSize))
{
}

PipeReader::~PipeReader() = default;

PipeReader::Taken PipeReader::take() noexcept
{
    const ssize_t count = readUninterrupted(end_, {reading_->buffer.get(), reading_->size});
    if (count > 0)
        return {PipeState::Data, {reading_->buffer.get(), static_cast<std::size_t>(count)}};
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return {PipeState::Empty, {}};
    // 0: no writer left and nothing to read; otherwise not a readable pipe end.
    return {PipeState::Failed, {}};
}

const SystemHandle& PipeReader::readySignal() const noexcept
{
    return end_;
}

void setNonBlocking(const PipeEnd& end)
{
    int flags = ::fcntl(end.get(), F_GETFL);
    if (flags < 0 || ::fcntl(end.get(), F_SETFL, flags | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot set a pipe to non-blocking");
}

std::size_t writePipeSome(const PipeEnd& end, std::string_view data)
{
    for (;;) {
        const ssize_t count = ::write(end.get(), data.data(), data.size());
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno == EAGAIN)
            return 0;
        if (errno != EINTR)
            throw std::system_error(errno, std::generic_category(), "Cannot write to the server");
    }
}

} // namespace platform
