#include "prefs/FileReader.h"

#include "platform/SystemError.h"
#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>

namespace prefs {

namespace {

using TOutcome = TFileReadResult::TOutcome;

TFileReadResult Unreadable(std::string reason)
{
    return {TOutcome::Unreadable, {}, std::move(reason)};
}

} // namespace

TFileReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, TFileCalls& calls)
{
    // O_NONBLOCK keeps a FIFO put in the file's place from blocking start-up.
    platform::UniqueFd fd(calls.Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0));
    if (!fd) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {TOutcome::Missing, {}, {}};
        return Unreadable(platform::systemErrorText(error));
    }

    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return Unreadable(platform::systemErrorText(errno));
    if (S_ISDIR(status.st_mode))
        return {TOutcome::Missing, {}, {}};
    if (!S_ISREG(status.st_mode))
        return Unreadable("Not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > maxSize)
        return {TOutcome::TooLarge, {}, {}};

    std::string bytes;
    char buffer[16384];
    while (bytes.size() <= maxSize) {
        const ssize_t count = calls.Read(fd.get(), buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return Unreadable(platform::systemErrorText(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    if (bytes.size() > maxSize)
        return {TOutcome::TooLarge, {}, {}};
    return {TOutcome::Read, std::move(bytes), {}};
}

bool SomethingAt(const std::string& path, int& error)
{
    error = 0;
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0)
        return true;
    if (errno != ENOENT && errno != ENOTDIR)
        error = errno;
    return false;
}

} // namespace prefs
