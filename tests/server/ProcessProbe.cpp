#include "ProcessProbe.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace servertest {

using namespace std::chrono_literals;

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

std::set<pid_t> childProcesses()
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

bool processAlive(pid_t pid)
{
    char state = processState(pid);
    return state != '\0' && state != 'Z' && state != 'X';
}

std::vector<pid_t> groupMembers(pid_t group)
{
    std::vector<pid_t> members;
    DIR* dir = ::opendir("/proc");
    while (dirent* entry = ::readdir(dir)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid > 0 && ::getpgid(pid) == group && processAlive(pid))
            members.push_back(pid);
    }
    ::closedir(dir);
    return members;
}

bool processGone(pid_t pid)
{
    return processState(pid) == '\0';
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace servertest
