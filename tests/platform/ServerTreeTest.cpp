// On POSIX the server's whole tree goes with it: processes that left its process group, its
// session or their parent (orphans) are killed at Stop, also when the program ends right after,
// and when the program vanishes without stopping it; none is left behind, a zombie neither.
#include "ProcessProbe.h"
#include "platform/UniqueFd.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <utility>
#include <unistd.h>

extern char** environ;

namespace {

using namespace std::chrono_literals;

struct Escape {
    const char* name;
    bool leftGroup;  // in a process group of its own, which a kill of the server's group misses
    bool orphan;     // its parent gone, adopted by the server
};

const Escape Escapes[] = {
    {"session", true, false},
    {"group", true, false},
    {"orphan", false, true},
    {"session-orphan", true, true},
    {"session-leader", true, true},
    {"session-member", true, false},
};

// Reaped too: a zombie is no end of the tree. The system may take a moment to reap the orphans.
bool gone(pid_t pid)
{
    return servertest::eventually([pid] { return servertest::processGone(pid); }, 10s);
}

pid_t parentOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), {});
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    char state = 0;
    pid_t parent = 0;
    fields >> state >> parent;
    return parent;
}

// A pipe's two ends, closed on exec.
struct Ends {
    platform::UniqueFd read;
    platform::UniqueFd write;
};

Ends makeEnds()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    return {platform::UniqueFd(ends[0]), platform::UniqueFd(ends[1])};
}

// The launcher (TreeLauncher.cpp) with its standard input and output on pipes of the test's.
class Launcher {
public:
    Launcher(const char* server, const char* mode)
    {
        Ends input = makeEnds();
        Ends output = makeEnds();
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, input.read.get(), 0);
        ::posix_spawn_file_actions_adddup2(&actions, output.write.get(), 1);
        char* const argv[] = {const_cast<char*>(VELMOR_TREE_LAUNCHER), const_cast<char*>(server),
            const_cast<char*>(mode), nullptr};
        const int error = ::posix_spawn(&pid_, VELMOR_TREE_LAUNCHER, &actions, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "posix_spawn");
        toLauncher_ = std::move(input.write);
        fromLauncher_ = std::move(output.read);
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    ~Launcher()
    {
        // Its input ended, a launcher still waiting goes.
        toLauncher_.reset();
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    // The processes it named, the server's own among them, once it is ready.
    std::map<std::string, pid_t> named()
    {
        std::map<std::string, pid_t> names;
        std::string text;
        char buffer[4096];
        while (text.find("ready\n") == std::string::npos) {
            const ssize_t count = ::read(fromLauncher_.get(), buffer, sizeof buffer);
            if (count <= 0 && !(count < 0 && errno == EINTR))
                break;
            if (count > 0)
                text.append(buffer, static_cast<std::size_t>(count));
        }
        std::istringstream words(text);
        std::string name;
        pid_t pid = 0;
        while (words >> name && name != "ready" && words >> pid)
            names[name] = pid;
        return names;
    }

    // Lets it end the run; its exit status.
    int go()
    {
        const bool told = ::write(toLauncher_.get(), "go\n", 3) == 3;
        EXPECT_TRUE(told) << std::strerror(errno);
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    platform::UniqueFd toLauncher_;
    platform::UniqueFd fromLauncher_;
};

// How the launcher ends the run.
class ServerTree : public testing::TestWithParam<const char*> {};

TEST_P(ServerTree, GoesWholeWithTheServerHoweverItsProcessesGotAway)
{
    Launcher launcher(VELMOR_ESCAPING_SERVER, GetParam());
    const std::map<std::string, pid_t> named = launcher.named();
    ASSERT_EQ(named.size(), std::size(Escapes) + 1) << "the server did not name them all";
    const pid_t server = named.at("server");
    // Each gets away in the background, soon after it is named.
    for (const Escape& escape : Escapes) {
        const pid_t pid = named.at(escape.name);
        ASSERT_TRUE(servertest::processAlive(pid)) << escape.name;
        if (escape.leftGroup) {
            EXPECT_TRUE(servertest::eventually([&] { return ::getpgid(pid) != server; }))
                << escape.name << " stays in the server's group";
        }
        if (escape.orphan) {
            EXPECT_TRUE(servertest::eventually([&] { return parentOf(pid) == server; }))
                << escape.name << " is not the server's";
        }
    }

    EXPECT_EQ(launcher.go(), 0);
    for (const Escape& escape : Escapes) {
        EXPECT_TRUE(gone(named.at(escape.name))) << escape.name << " is left";
    }
    EXPECT_TRUE(gone(server)) << "the server is left";
}

INSTANTIATE_TEST_SUITE_P(Endings, ServerTree, testing::Values("stop", "stop_and_exit", "vanish"),
    [](const auto& info) { return std::string(info.param); });

} // namespace
