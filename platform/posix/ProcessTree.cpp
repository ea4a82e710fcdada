#include "platform/posix/ProcessTree.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform::posix {
namespace {

// The processes of the tree that one round keeps track of; any beyond are found in a later round,
// once these are dead.
constexpr int MaxMembers = 4096;

struct Member {
    pid_t pid;
    // In clock ticks since boot: a child starts no earlier than its parent, which tells a parent
    // from a process that took over the id of one that has gone.
    unsigned long long started;
};

struct Stat {
    pid_t parent;
    char state;
    unsigned long long started;
};

// Descriptors this code opens and closes itself.
class Fd {
public:
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const noexcept { return fd_; }

private:
    int fd_;
};

// A process id from a /proc entry's name; 0 for an entry that names none.
pid_t pidFromName(const char* name) noexcept
{
    long long value = 0;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9' || value > 0x7fffffff)
            return 0;
        value = value * 10 + (*c - '0');
    }
    return static_cast<pid_t>(value);
}

// Reads /proc/<name>/stat; false when the process has gone meanwhile or its line cannot be read.
bool readStat(int proc, const char* name, Stat& stat) noexcept
{
    char path[32];
    int length = 0;
    for (const char* c = name; *c != '\0' && length < 20; ++c)
        path[length++] = *c;
    for (const char* c = "/stat"; *c != '\0'; ++c)
        path[length++] = *c;
    path[length] = '\0';
    const Fd file(::openat(proc, path, O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    char line[1024];
    const ssize_t size = ::read(file.get(), line, sizeof line);
    if (size <= 0)
        return false;
    // The command's name in parentheses may hold anything, parentheses too: the fields go on
    // after the last ')'. Then field 3 is the state, 4 the parent and 22 the start time.
    ssize_t at = size;
    while (at > 0 && line[at - 1] != ')')
        --at;
    if (at == 0)
        return false;
    int field = 2;
    unsigned long long number = 0;
    stat = {};
    for (ssize_t i = at; i < size; ++i) {
        const char c = line[i];
        if (c == ' ') {
            if (field == 4)
                stat.parent = static_cast<pid_t>(number);
            if (field == 22) {
                stat.started = number;
                return stat.state != 0;
            }
            ++field;
            number = 0;
        } else if (field == 3) {
            stat.state = c;
        } else if (c >= '0' && c <= '9') {
            number = number * 10 + static_cast<unsigned>(c - '0');
        }
    }
    return false;
}

bool contains(const Member* members, int count, pid_t pid) noexcept
{
    for (int i = 0; i < count; ++i) {
        if (members[i].pid == pid)
            return true;
    }
    return false;
}

// The parent's place among the members: the one with that id that started no later than the child.
bool hasParent(const Member* members, int count, const Stat& child) noexcept
{
    for (int i = 0; i < count; ++i) {
        if (members[i].pid == child.parent && members[i].started <= child.started)
            return true;
    }
    return false;
}

// Fills members with the server (first) and the processes below it that are still alive, as /proc
// shows them now: pass after pass over /proc, since a child may be listed before its parent, until
// one adds nothing. Returns 0, ESRCH for a server that has gone, or why /proc cannot be listed.
int findTree(pid_t server, Member* members, int& count) noexcept
{
    count = 0;
    const Fd proc(::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (proc.get() < 0)
        return errno;
    char serverName[16];
    {
        // The server's id as its entry's name.
        char digits[16];
        int length = 0;
        for (pid_t rest = server; rest > 0 && length < 15; rest /= 10)
            digits[length++] = static_cast<char>('0' + rest % 10);
        for (int i = 0; i < length; ++i)
            serverName[i] = digits[length - 1 - i];
        serverName[length] = '\0';
    }
    Stat stat;
    if (!readStat(proc.get(), serverName, stat))
        return ESRCH;
    members[count++] = {server, stat.started};

    for (bool grew = true; grew && count < MaxMembers;) {
        grew = false;
        if (::lseek(proc.get(), 0, SEEK_SET) < 0)
            return errno;
        alignas(dirent64) char entries[8192];
        for (;;) {
            const ssize_t size = ::getdents64(proc.get(), entries, sizeof entries);
            if (size < 0)
                return errno;
            if (size == 0)
                break;
            for (ssize_t at = 0; at < size;) {
                const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
                at += entry->d_reclen;
                const pid_t pid = pidFromName(entry->d_name);
                if (pid <= 0 || count == MaxMembers || contains(members, count, pid))
                    continue;
                // Gone meanwhile, or ended (a zombie has no children left): not the tree's any more.
                if (!readStat(proc.get(), entry->d_name, stat) || stat.state == 'Z' || stat.state == 'X')
                    continue;
                if (hasParent(members, count, stat)) {
                    members[count++] = {pid, stat.started};
                    grew = true;
                }
            }
        }
    }
    return 0;
}

long long nowMs() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Kills the group `server` leads and the server itself, should it have left its group.
int killServer(pid_t server) noexcept
{
    int error = 0;
    if (::kill(-server, SIGKILL) != 0 && errno != ESRCH)
        error = errno;
    if (::kill(server, SIGKILL) != 0 && errno != ESRCH)
        error = errno;
    return error;
}

} // namespace

int killServerTree(pid_t server, int limitMs) noexcept
{
    int error = 0;
    Member members[MaxMembers];
    const long long until = nowMs() + limitMs;
    for (int pauseMs = 1;; pauseMs = pauseMs < 32 ? pauseMs * 2 : pauseMs) {
        int count = 0;
        const int listing = findTree(server, members, count);
        if (listing != 0) {
            // A server that has gone has nothing left below it.
            if (listing != ESRCH)
                error = listing;
            break;
        }
        if (count == 1)
            break;
        // Each one again until it has died: one started since the last round goes in the next.
        bool killedAny = false;
        for (int i = 1; i < count; ++i) {
            if (::kill(members[i].pid, SIGKILL) == 0 || errno == ESRCH)
                killedAny = true;
            else
                error = errno;
        }
        if (!killedAny)
            break;
        if (nowMs() >= until) {
            error = ETIMEDOUT;
            break;
        }
        ::poll(nullptr, 0, pauseMs);
    }
    if (const int killing = killServer(server))
        error = killing;
    return error;
}

} // namespace platform::posix
