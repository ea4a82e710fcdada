#include "platform/SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

int lastSystemError() noexcept
{
    return errno;
}

std::string systemErrorText(int error)
{
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not live in the buffer.
    return ::strerror_r(error, buffer, sizeof buffer);
}

std::string systemErrorText(int error, std::string_view)
{
    return systemErrorText(error);
}

void reportSystemError(std::string_view what, int error)
{
    std::fprintf(stderr, "VelmorWrapper: %.*s: %s\n", static_cast<int>(what.size()), what.data(),
        systemErrorText(error).c_str());
}

} // namespace platform
