#include "platform/ExecutablePath.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

std::string ExecutableFile()
{
    // readlink() does not say how long the link is, so grow the buffer until it fits.
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            throw std::system_error(errno, std::generic_category(), "Cannot read /proc/self/exe");
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ExecutableFolder()
{
    std::string path = ExecutableFile();
    path.erase(path.rfind('/') + 1);
    return path;
}

} // namespace platform
