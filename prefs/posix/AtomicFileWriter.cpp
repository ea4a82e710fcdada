#include "prefs/AtomicFileWriter.h"

#include "platform/SystemError.h"
#include "platform/UniqueFd.h"
#include "prefs/FileErrorText.h"
#include "prefs/TempFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace prefs {

namespace {

// A failed system call inside one write; turned into the operator's error text at the top.
struct TSystemFailure {
    int Error;
};

[[noreturn]] void Fail(int error)
{
    throw TSystemFailure{error};
}

struct TTempFile {
    std::string Path;
    platform::UniqueFd Fd;  // locked until the file has taken its place
    int LockError = 0;      // why it could not be made safe from sweeps; it is not written then
};

struct TFolderAndName {
    std::string Folder;  // with its closing "/", or empty for the current folder
    std::string Name;
};

void WriteAll(TFileCalls& calls, int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count =
            calls.PWrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        if (count == 0)
            Fail(EIO);
        done += static_cast<std::size_t>(count);
    }
}

std::string ReadAll(TFileCalls& calls, int fd)
{
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t count = calls.Read(fd, buffer, sizeof buffer);
        if (count == 0)
            return bytes;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

void CloseChecked(platform::UniqueFd& fd)
{
    // On Linux the descriptor is gone even when close() reports EINTR.
    if (::close(fd.release()) != 0 && errno != EINTR)
        Fail(errno);
}

// The file a write at path reaches. Symbolic links are followed also to a file that does not
// exist yet, so that every link stays as it is.
std::string FollowSymbolicLinks(std::string path)
{
    constexpr int kMaxLinks = 40;  // as many as the kernel follows
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) {
            if (errno == ENOENT)
                return path;
            Fail(errno);
        }
        if (!S_ISLNK(status.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path link = std::filesystem::read_symlink(path, error);
        if (error)
            Fail(error.value());
        path = (std::filesystem::path(path).parent_path() / link).string();
    }
    Fail(ELOOP);
}

// The rename needs only the folder's permission, so it would replace a file that this process
// may not write: such a file is left as the operator made it. Root may write any file, as with
// every other program root runs.
void RequireWritePermission(const std::string& target)
{
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        Fail(errno);
}

TFolderAndName SplitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {{}, path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Locks the new file so that the leftover sweep of another copy passes it by. False when such a
// sweep took the file away between its creation and the lock.
bool LockAgainstSweeps(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return false;
        return true;  // no locks on this file system, so no sweep can take the file either
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        Fail(errno);
    return status.st_nlink > 0;
}

// Creates a new hidden file beside target; returns nothing and sets error when it cannot.
std::optional<TTempFile> CreateTempBeside(const TFolderAndName& target, TFileCalls& calls, int& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = target.Folder + TempFileName(target.Name);
        platform::UniqueFd fd(calls.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd) {
            if (errno != EEXIST) {
                error = errno;
                return std::nullopt;
            }
            continue;
        }
        try {
            if (LockAgainstSweeps(fd.get()))
                return TTempFile{std::move(path), std::move(fd)};
        } catch (const TSystemFailure& failure) {
            // The file is there and ours: it is removed as after any failed write.
            return TTempFile{std::move(path), std::move(fd), failure.Error};
        }
    }
    error = EEXIST;
    return std::nullopt;
}

// The replacement keeps the permissions of the file it replaces.
void KeepModeOf(const std::string& target, int tempFd)
{
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    struct stat fresh {};
    if (::fstat(tempFd, &fresh) != 0)
        Fail(errno);
    const mode_t oldMode = old.st_mode & 07777;
    if ((fresh.st_mode & 07777) != oldMode && ::fchmod(tempFd, oldMode) != 0)
        Fail(errno);
}

void WriteThroughTemp(TTempFile& temp, const std::string& target, std::string_view bytes, TFileCalls& calls)
{
    WriteAll(calls, temp.Fd.get(), bytes);
    KeepModeOf(target, temp.Fd.get());
    if (calls.FSync(temp.Fd.get()) != 0)
        Fail(errno);
    // The descriptor stays open, and its lock held, until the rename: once fsync has put the
    // bytes on disk, closing it has nothing left to report.
    if (calls.Rename(temp.Path.c_str(), target.c_str()) != 0)
        Fail(errno);
    temp.Fd.reset();
}

void ReplaceContent(TFileCalls& calls, int fd, std::string_view bytes)
{
    WriteAll(calls, fd, bytes);
    if (calls.FTruncate(fd, static_cast<off_t>(bytes.size())) != 0)
        Fail(errno);
    if (calls.FSync(fd) != 0)
        Fail(errno);
}

// The fallback for a folder that takes no new files. Returns false when target does not exist.
bool RewriteInPlace(const std::string& path, const std::string& target, std::string_view bytes, TFileCalls& calls)
{
    platform::UniqueFd fd(calls.Open(target.c_str(), O_RDWR | O_CLOEXEC, 0));
    if (!fd) {
        if (errno == ENOENT)
            return false;
        Fail(errno);
    }
    const std::string old = ReadAll(calls, fd.get());
    try {
        ReplaceContent(calls, fd.get(), bytes);
    } catch (const TSystemFailure& failure) {
        try {
            ReplaceContent(calls, fd.get(), old);
        } catch (const TSystemFailure& restoreFailure) {
            throw std::runtime_error(OldContentNotRestoredText(
                path, platform::systemErrorText(failure.Error), platform::systemErrorText(restoreFailure.Error)));
        }
        throw;
    }
    CloseChecked(fd);
    return true;
}

} // namespace

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileCalls& calls)
{
    try {
        const std::string target = FollowSymbolicLinks(path);
        RequireWritePermission(target);
        const TFolderAndName beside = SplitPath(target);
        int createError = 0;
        std::optional<TTempFile> temp = CreateTempBeside(beside, calls, createError);
        if (!temp) {
            const bool folderRefusesNewFiles = createError == EACCES || createError == EPERM;
            if (folderRefusesNewFiles && RewriteInPlace(path, target, bytes, calls))
                return;
            Fail(createError);
        }
        try {
            if (temp->LockError != 0)
                Fail(temp->LockError);
            WriteThroughTemp(*temp, target, bytes, calls);
        } catch (const TSystemFailure& failure) {
            if (::unlink(temp->Path.c_str()) != 0) {
                throw std::runtime_error(TempFileNotRemovedText(
                    path, platform::systemErrorText(failure.Error), temp->Path, platform::systemErrorText(errno)));
            }
            throw;
        }
        RemoveLeftoverTempFiles(beside.Folder, beside.Name);
    } catch (const TSystemFailure& failure) {
        throw std::runtime_error(CannotCreateFileText(path, platform::systemErrorText(failure.Error)));
    }
}

} // namespace prefs
