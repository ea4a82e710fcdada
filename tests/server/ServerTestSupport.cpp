#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace servertest {

ServerRun::ServerRun(const std::string& script, std::string exePath, std::string workDir)
{
    // The server inherits the environment at start: this is how it learns its script.
    ::setenv("VELMOR_TEST_SCRIPT", script.c_str(), 1);
    controller = server::TVelmorController::Create(std::move(exePath), std::move(workDir), mainThread);
}

ServerRun::~ServerRun()
{
    controller->Stop();
    mainThread->close();
}

void ServerRun::connectOutput()
{
    controller->OnOutput = [this](server::TVelmorController&, const std::string& text) {
        chunks.push_back({false, text});
    };
}

void ServerRun::connectError()
{
    controller->OnError = [this](server::TVelmorController&, const std::string& text) {
        chunks.push_back({true, text});
    };
}

void ServerRun::start()
{
    controller->Start();
}

bool ServerRun::waitForOutput(const std::string& needle, std::chrono::milliseconds limit)
{
    return mainThread->serveUntil(
        [&] { return output().find(needle) != std::string::npos || errors().find(needle) != std::string::npos; },
        limit);
}

std::string ServerRun::output() const
{
    std::string text;
    for (const Chunk& chunk : chunks)
        if (!chunk.error)
            text += chunk.text;
    return text;
}

std::string ServerRun::errors() const
{
    std::string text;
    for (const Chunk& chunk : chunks)
        if (chunk.error)
            text += chunk.text;
    return text;
}

pid_t startAndFindServer(ServerRun& run)
{
    const auto before = childProcesses();
    run.start();
    for (pid_t pid : childProcesses())
        if (!before.contains(pid) && ::getpgid(pid) == pid)
            return pid;
    ADD_FAILURE() << "no server process";
    return -1;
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
