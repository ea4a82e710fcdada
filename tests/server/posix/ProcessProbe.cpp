#include "ProcessProbe.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace servertest {

ProcessId currentProcess()
{
    return ::getpid();
}

std::set<int> openDescriptors()
{
    std::set<int> fds;
    DIR* dir = ::opendir("/proc/self/fd");
    const int own = ::dirfd(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != own)
            fds.insert(std::atoi(entry->d_name));
    }
    ::closedir(dir);
    return fds;
}

std::set<ProcessId> childProcesses()
{
    std::set<pid_t> children;
    DIR* dir = ::opendir("/proc/self/task");
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream list(std::string("/proc/self/task/") + entry->d_name + "/children");
        pid_t pid;
        while (list >> pid)
            children.insert(pid);
    }
    ::closedir(dir);
    return children;
}

static char processState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return '\0';
    auto close = line.rfind(')');
    return close + 2 < line.size() ? line[close + 2] : '?';
}

bool processAlive(ProcessId pid)
{
    char state = processState(pid);
    return state != '\0' && state != 'Z' && state != 'X';
}

std::vector<ProcessId> serverProcesses(ProcessId server)
{
    std::vector<pid_t> members;
    DIR* dir = ::opendir("/proc");
    while (dirent* entry = ::readdir(dir)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid > 0 && ::getpgid(pid) == server && processAlive(pid))
            members.push_back(pid);
    }
    ::closedir(dir);
    return members;
}

bool processGone(ProcessId pid)
{
    return processState(pid) == '\0';
}

} // namespace servertest
