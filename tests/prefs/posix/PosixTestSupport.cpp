#include "PosixTestSupport.h"

#include "PrefsTestSupport.h"
#include "platform/SystemError.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace prefs::test {

const TSystemErrors kErrors{
    .AccessDenied = EACCES,
    .ReadOnlyMedium = EROFS,
    .DiskFull = ENOSPC,
    .DeviceError = EIO,
    .OtherDevice = EXDEV,
    .DirectoryInTheWay = EISDIR,
    .FileInThePath = ENOTDIR,
};

TChildResult RunInChild(const std::function<std::string()>& body)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2: " + platform::systemErrorText(errno));
    platform::UniqueFd readEnd(ends[0]);
    platform::UniqueFd writeEnd(ends[1]);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork: " + platform::systemErrorText(errno));
    if (child == 0) {
        readEnd.reset();
        std::string output;
        try {
            output = body();
        } catch (const std::exception& error) {
            output = std::string("unexpected exception: ") + error.what();
        }
        const ssize_t written = ::write(writeEnd.get(), output.data(), output.size());
        ::_exit(written == static_cast<ssize_t>(output.size()) ? 0 : 100);
    }

    writeEnd.reset();
    TChildResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(readEnd.get(), buffer, sizeof buffer);
        if (count > 0)
            result.Output.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            break;
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        result.ExitCode = WEXITSTATUS(status);
    return result;
}

namespace {
constexpr uid_t kNobody = 65534;
} // namespace

void DropRootPrivileges()
{
    if (::geteuid() != 0)
        return;
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        throw std::runtime_error("cannot give up root: " + platform::systemErrorText(errno));
}

void GiveToUnprivilegedUser(const std::filesystem::path& path)
{
    if (::geteuid() == 0 && ::lchown(path.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("lchown " + path.string() + ": " + platform::systemErrorText(errno));
}

int TFaultyCalls::Open(const char* path, int flags, mode_t mode)
{
    if (const int error = Injected((flags & O_CREAT) ? TCall::OpenNew : TCall::OpenExisting)) {
        errno = error;
        return -1;
    }
    return TFileCalls::Open(path, flags, mode);
}

ssize_t TFaultyCalls::Read(int fd, void* buffer, size_t count)
{
    if (const int error = Injected(TCall::Read)) {
        errno = error;
        return -1;
    }
    return TFileCalls::Read(fd, buffer, count);
}

ssize_t TFaultyCalls::PWrite(int fd, const void* buffer, size_t count, off_t offset)
{
    if (const int error = Injected(TCall::Write)) {
        errno = error;
        return -1;
    }
    return TFileCalls::PWrite(fd, buffer, std::min(count, MaxWriteChunk), offset);
}

int TFaultyCalls::FTruncate(int fd, off_t length)
{
    if (const int error = Injected(TCall::SetEnd)) {
        errno = error;
        return -1;
    }
    return TFileCalls::FTruncate(fd, length);
}

int TFaultyCalls::FSync(int fd)
{
    if (const int error = Injected(TCall::Flush)) {
        errno = error;
        return -1;
    }
    return TFileCalls::FSync(fd);
}

int TFaultyCalls::Rename(const char* from, const char* to)
{
    if (BeforeRename)
        BeforeRename();
    if (const int error = Injected(TCall::Rename)) {
        errno = error;
        return -1;
    }
    return TFileCalls::Rename(from, to);
}

} // namespace prefs::test
