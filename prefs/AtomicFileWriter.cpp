#include "prefs/AtomicFileWriter.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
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
    platform::UniqueFd Fd;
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

std::string ResolveSymbolicLink(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    // A link that leads nowhere is replaced like a missing file.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

std::string RandomSuffix()
{
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string suffix(8, ' ');
    for (char& c : suffix)
        c = kLetters[pick(generator)];
    return suffix;
}

// Creates a new hidden file beside target; returns nothing and sets error when it cannot.
std::optional<TTempFile> CreateTempBeside(const std::string& target, TFileCalls& calls, int& error)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + "." + name + "." + RandomSuffix();
        platform::UniqueFd fd(calls.Open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (fd)
            return TTempFile{std::move(path), std::move(fd)};
        if (errno != EEXIST) {
            error = errno;
            return std::nullopt;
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
    CloseChecked(temp.Fd);
    if (calls.Rename(temp.Path.c_str(), target.c_str()) != 0)
        Fail(errno);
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
            throw std::runtime_error(CannotCreateFileText(path, SystemErrorText(failure.Error))
                + "; its old content could not be put back: " + SystemErrorText(restoreFailure.Error));
        }
        throw;
    }
    CloseChecked(fd);
    return true;
}

} // namespace

std::string CannotCreateFileText(const std::string& path, std::string_view reason)
{
    std::string text = "Cannot create file \"";
    text += path;
    text += "\". ";
    text += reason;
    return text;
}

void ReplaceFileAtomically(const std::string& path, std::string_view bytes, TFileCalls& calls)
{
    const std::string target = ResolveSymbolicLink(path);
    try {
        int createError = 0;
        std::optional<TTempFile> temp = CreateTempBeside(target, calls, createError);
        if (!temp) {
            const bool folderRefusesNewFiles = createError == EACCES || createError == EPERM;
            if (folderRefusesNewFiles && RewriteInPlace(path, target, bytes, calls))
                return;
            Fail(createError);
        }
        try {
            WriteThroughTemp(*temp, target, bytes, calls);
        } catch (const TSystemFailure& failure) {
            if (::unlink(temp->Path.c_str()) != 0) {
                throw std::runtime_error(CannotCreateFileText(path, SystemErrorText(failure.Error))
                    + "; the temporary file \"" + temp->Path + "\" could not be removed: " + SystemErrorText(errno));
            }
            throw;
        }
    } catch (const TSystemFailure& failure) {
        throw std::runtime_error(CannotCreateFileText(path, SystemErrorText(failure.Error)));
    }
}

} // namespace prefs
