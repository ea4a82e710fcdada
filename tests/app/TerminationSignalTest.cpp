// The program itself, under the offscreen platform, ended by a termination signal while its
// settings cannot be saved: at start-up an error box is open (the settings path is a FIFO), or the
// final write fails while the window goes (the settings path is a folder). It must end soon,
// report the failed write on standard error, and never spin.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct SignalCase {
    const char* name;
    bool settingsAreAFifo;
    int signal;
};

void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Whether the process has its own handler for the signal yet.
bool catches(pid_t pid, int signal)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// CPU time the process has used so far, user and system.
double cpuSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in brackets and may hold blanks.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int skip = 0; skip < 11; ++skip)
        fields >> field;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Whether the process used less than half of one second of CPU time during one second.
bool idleForASecond(pid_t pid)
{
    const double before = cpuSeconds(pid);
    std::this_thread::sleep_for(1s);
    return cpuSeconds(pid) - before < 0.5;
}

class ProgramTermination : public testing::TestWithParam<SignalCase> {};

// What a case made goes with it, also when a failed check ends the case early: the program while
// it still runs, and the case's folder.
struct CaseLeftovers {
    fs::path folder;
    pid_t program = -1;

    ~CaseLeftovers()
    {
        if (program > 0 && ::waitpid(program, nullptr, WNOHANG) == 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

TEST_P(ProgramTermination, EndsSoonAndReportsTheFailedWriteOnStandardError)
{
    const SignalCase& c = GetParam();
    CaseLeftovers leftovers{fs::temp_directory_path() / ("velmor-signal-" + std::to_string(::getpid()) + "-" + c.name)};
    const fs::path& folder = leftovers.folder;
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The settings file lives beside the executable, so the program runs from a copy.
    fs::copy_file(VELMOR_PROGRAM, folder / "VelmorWrapper");
    const fs::path settings = folder / "VelmorWrapper.ini";
    if (c.settingsAreAFifo)
        ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    else
        fs::create_directory(settings);
    const fs::path errors = folder / "stderr";

    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    leftovers.program = program;
    if (program == 0) {
        std::freopen(errors.c_str(), "w", stderr);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string path = (folder / "VelmorWrapper").string();
        ::execl(path.c_str(), path.c_str(), nullptr);
        ::_exit(127);
    }

    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!catches(program, c.signal) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(catches(program, c.signal));
    // Once started, with its box (start-up) or its window open, the program waits without
    // spinning; a program that never calms down within the limit is busy for good.
    deadline = std::chrono::steady_clock::now() + 30s;
    bool idle = false;
    while (!(idle = idleForASecond(program)) && std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_TRUE(idle) << "the program kept a core busy while waiting";
    ASSERT_EQ(::kill(program, c.signal), 0);

    int status = 0;
    pid_t ended = 0;
    deadline = std::chrono::steady_clock::now() + 10s;
    while ((ended = ::waitpid(program, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    if (ended == 0) {
        ::kill(program, SIGKILL);
        ::waitpid(program, &status, 0);
        ADD_FAILURE() << "the program did not end within 10 s of the signal";
    }
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(readFile(errors).find("Cannot create file \"" + settings.string() + "\""), std::string::npos)
        << readFile(errors);
}

INSTANTIATE_TEST_SUITE_P(Situations, ProgramTermination,
    testing::Values(SignalCase{"FinalWriteFailsOnSIGTERM", false, SIGTERM},
        SignalCase{"StartUpBoxOpenOnSIGHUP", true, SIGHUP},
        SignalCase{"FinalWriteFailsOnSIGINT", false, SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
