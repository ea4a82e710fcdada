// The server's whole tree, as a stop that lets it end by itself sees it.
#include "platform/ServerProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace platform {
namespace {

// A process's group and whether it has ended, from /proc/<pid>/stat: "pid (name) S ppid pgrp ...".
// The name may hold blanks and parentheses, so the fields are read after its last ")".
bool livingMemberOf(const char* pid, pid_t group)
{
    const std::string path = std::string("/proc/") + pid + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;  // gone meanwhile
    char text[512];
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return false;
    text[length] = '\0';
    const char* afterName = nullptr;
    for (const char* at = text; *at; ++at)
        if (*at == ')')
            afterName = at + 1;
    char state = 0;
    long parent = 0;
    long processGroup = 0;
    if (!afterName || std::sscanf(afterName, " %c %ld %ld", &state, &parent, &processGroup) != 3)
        return false;
    return processGroup == group && state != 'Z' && state != 'X';
}

} // namespace

void ServerProcess::askToEnd()
{
    if (pid_ <= 0)
        return;
    // The group id is the server's pid and stays its own until the reap. A server that moved
    // itself into another group is asked itself.
    if (::kill(-pid_, SIGTERM) != 0 && (errno != ESRCH || ::kill(pid_, SIGTERM) != 0))
        throw StopError(errno);
}

bool ServerProcess::treeAlive() const
{
    if (pid_ <= 0)
        return false;
    // Nothing can be sent to a group whose members have all been reaped; a group of zombies alone
    // still takes it, and is looked at in detail.
    if (::kill(-pid_, 0) != 0)
        return false;
    std::unique_ptr<DIR, int (*)(DIR*)> processes(::opendir("/proc"), ::closedir);
    if (!processes)
        return true;  // cannot tell: a stop then waits its full time
    while (const dirent* entry = ::readdir(processes.get())) {
        if (entry->d_name[0] >= '1' && entry->d_name[0] <= '9' && livingMemberOf(entry->d_name, pid_))
            return true;
    }
    return false;
}

} // namespace platform
