#include "platform/UniqueFd.h"

#include <unistd.h>

namespace platform {

void UniqueFd::reset(int fd) noexcept
{
    if (fd_ >= 0) {
        // On Linux the descriptor is released even when close() reports EINTR,
        // so it must never be retried.
        ::close(fd_);
    }
    fd_ = fd;
}

} // namespace platform
