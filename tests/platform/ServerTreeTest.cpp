// On POSIX the server's whole tree goes with it: processes that left its process group, its
// session or their parent (orphans) are killed at Stop, also when the program ends right after,
// and when the program vanishes without stopping it; none is left behind, a zombie neither.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <system_error>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The server: a script that starts processes which get away from it each in its own way and
// names each with its id ("<name> <pid>" lines), then says "ready" and sleeps.
const char* const Script = R"(#!/bin/sh
setsid sleep 1000 &
echo "session $!"
perl -e 'setpgrp(0, 0); exec "sleep", "1000"' &
echo "group $!"
sh -c 'sleep 1000 & echo "orphan $!"'
sh -c 'setsid sleep 1000 & echo "session-orphan $!"'
tree=$(setsid sh -c 'echo "session-leader $$"; sleep 1000 >/dev/null & echo "session-member $!"; exec sleep 1000 >/dev/null' &)
echo "$tree"
echo ready
exec sleep 1000
)";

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

// No process with that id any more, a zombie neither.
bool gone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

bool eventually(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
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

class ScriptFile {
public:
    ScriptFile() : path_(fs::temp_directory_path() / ("velmor-tree-" + std::to_string(::getpid())))
    {
        std::ofstream(path_) << Script;
        fs::permissions(path_, fs::perms::owner_all);
    }
    ~ScriptFile()
    {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The launcher (TreeLauncher.cpp) with its standard input and output on pipes of the test's.
class Launcher {
public:
    Launcher(const fs::path& server, const char* mode)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            throw std::system_error(errno, std::generic_category(), "pipe2");
        toLauncher_ = in[1];
        fromLauncher_ = ::fdopen(out[0], "r");
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const std::string serverPath = server.string();
        char* const argv[] = {const_cast<char*>(VELMOR_TREE_LAUNCHER), const_cast<char*>(serverPath.c_str()),
            const_cast<char*>(mode), nullptr};
        const int error = ::posix_spawn(&pid_, VELMOR_TREE_LAUNCHER, &actions, nullptr, argv, environ);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        if (error != 0)
            throw std::system_error(error, std::generic_category(), "posix_spawn");
    }
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;
    ~Launcher()
    {
        if (toLauncher_ >= 0)
            ::close(toLauncher_);
        std::fclose(fromLauncher_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    // The processes it named, the server's own among them, once it is ready.
    std::map<std::string, pid_t> named()
    {
        std::map<std::string, pid_t> names;
        char line[256];
        while (std::fgets(line, sizeof line, fromLauncher_) && std::string(line) != "ready\n") {
            std::istringstream words(line);
            std::string name;
            pid_t pid = 0;
            if (words >> name >> pid)
                names[name] = pid;
        }
        return names;
    }

    // Lets it end the run; its exit status.
    int go()
    {
        const bool told = ::write(toLauncher_, "go\n", 3) == 3;
        EXPECT_TRUE(told) << std::strerror(errno);
        int status = 0;
        EXPECT_EQ(::waitpid(pid_, &status, 0), pid_);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int toLauncher_ = -1;
    FILE* fromLauncher_ = nullptr;
};

struct Ending {
    const char* name;
    const char* mode;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

class ServerTree : public testing::TestWithParam<Ending> {};

TEST_P(ServerTree, GoesWholeWithTheServerHoweverItsProcessesGotAway)
{
    const ScriptFile script;
    Launcher launcher(script.path(), GetParam().mode);
    const std::map<std::string, pid_t> named = launcher.named();
    ASSERT_EQ(named.size(), std::size(Escapes) + 1) << "the server did not name them all";
    const pid_t server = named.at("server");
    // Each gets away in the background, soon after it is named.
    for (const Escape& escape : Escapes) {
        const pid_t pid = named.at(escape.name);
        ASSERT_FALSE(gone(pid)) << escape.name;
        if (escape.leftGroup) {
            EXPECT_TRUE(eventually([&] { return ::getpgid(pid) != server; })) << escape.name << " stays in the server's group";
        }
        if (escape.orphan) {
            EXPECT_TRUE(eventually([&] { return parentOf(pid) == server; })) << escape.name << " is not the server's";
        }
    }

    EXPECT_EQ(launcher.go(), 0);
    for (const Escape& escape : Escapes) {
        EXPECT_TRUE(eventually([pid = named.at(escape.name)] { return gone(pid); })) << escape.name << " is left";
    }
    EXPECT_TRUE(eventually([&] { return gone(server); })) << "the server is left";
}

INSTANTIATE_TEST_SUITE_P(Endings, ServerTree,
    testing::Values(Ending{"Stop", "stop"}, Ending{"StopAndProgramEnds", "stop-and-exit"},
        Ending{"ProgramVanishes", "vanish"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
