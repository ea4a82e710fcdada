#include "platform/InstanceLock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <system_error>

namespace platform {

std::optional<InstanceLock> InstanceLock::tryTake(const std::string& path)
{
    // Read access is all that flock needs, so a lock file that another user made (a folder shared
    // by two accounts) still locks. O_NONBLOCK: whatever sits there, a FIFO too, never keeps the
    // open waiting. The descriptor stays out of the server's process.
    UniqueFd file(::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644));
    if (!file)
        throw std::system_error(errno, std::system_category(), path);
    // The lock belongs to this open file, not to the process: a second open of the same file, here
    // or elsewhere, is refused while this one holds it, and it goes with the last descriptor of it.
    while (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return std::nullopt;
        if (errno != EINTR)
            throw std::system_error(errno, std::system_category(), path);
    }
    return InstanceLock(std::move(file));
}

std::string canonicalFilePath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    if (!resolved)
        return path;
    const std::string resolvedFolder = resolved.get();
    return resolvedFolder + (resolvedFolder.ends_with('/') ? "" : "/") + name;
}

} // namespace platform
