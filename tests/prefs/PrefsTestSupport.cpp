#include "PrefsTestSupport.h"

#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace prefs::test {

TTempFolder::TTempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "prefs-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp: " + SystemErrorText(errno));
    path_ = pattern;
    // Open to all, so that a child that gave up root can still reach the files inside.
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;
    // Tests may leave folders without write permission behind; open them up again first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TTempFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

TChildResult RunInChild(const std::function<std::string()>& body)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2: " + SystemErrorText(errno));
    platform::UniqueFd readEnd(ends[0]);
    platform::UniqueFd writeEnd(ends[1]);

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork: " + SystemErrorText(errno));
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
        throw std::runtime_error("cannot give up root: " + SystemErrorText(errno));
}

void GiveToUnprivilegedUser(const std::filesystem::path& path)
{
    if (::geteuid() == 0 && ::lchown(path.c_str(), kNobody, kNobody) != 0)
        throw std::runtime_error("lchown " + path.string() + ": " + SystemErrorText(errno));
}

void TFaultyCalls::FailFrom(TCall call, int error, int nth, int times)
{
    faults_[call] = {error, nth, times};
    uses_[call] = 0;
}

int TFaultyCalls::Injected(TCall call)
{
    const int use = ++uses_[call];
    const auto fault = faults_.find(call);
    if (fault == faults_.end() || use < fault->second.Nth)
        return 0;
    if (fault->second.Times != kForGood && use >= fault->second.Nth + fault->second.Times)
        return 0;
    return fault->second.Error;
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
    if (const int error = Injected(TCall::PWrite)) {
        errno = error;
        return -1;
    }
    return TFileCalls::PWrite(fd, buffer, std::min(count, MaxWriteChunk), offset);
}

int TFaultyCalls::FTruncate(int fd, off_t length)
{
    if (const int error = Injected(TCall::FTruncate)) {
        errno = error;
        return -1;
    }
    return TFileCalls::FTruncate(fd, length);
}

int TFaultyCalls::FSync(int fd)
{
    if (const int error = Injected(TCall::FSync)) {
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
