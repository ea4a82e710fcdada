// Every system call the program makes on its way through an operator's actions, made to fail one
// at a time: the window's logic runs against the real controller, the test server and a real
// settings file, and each row says what the operator must see then. Whatever the row, no server
// is left behind, no byte shown is lost, the settings file changes only when a save succeeds, the
// folder keeps no stray file, and nothing hangs: an action that does not return is ended (its
// server killed) and fails its row.
#include "LogicFixture.h"

#include "NumberedLines.h"
#include "ServerTestSupport.h"
#include "tests/faults/FaultInjection.h"
#include "window/ProgramTexts.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

using namespace windowtest;
using faults::TThreads;
using window::TAnswer;

namespace {

enum class Action {
    Start,              // Start Server; the server prints "ready" and waits
    StartEndingServer,  // Start Server; the server prints "bye" and exits with code 3
    Stop,               // Stop Server > Yes on a running server
    Send,               // two lines typed and sent to a server that copies its input to a file
    OutputFlood,        // Start Server; the server prints 400 kB of numbered lines
    OpenSettings,       // the window opens on an existing settings file
    SaveSettings,       // Velmor Location... names another server, which is saved
    FontOk,             // Font... > OK, which saves the font
};

struct Fault {
    const char* function;
    int error;
    long nth = 1;
    long times = 1;
    TThreads threads = TThreads::Any;
    bool inChild = false;  // made by the server's child before it execs
};

// What the operator sees once the action is over. "{server}" and "{settings}" in a text stand
// for the server's and the settings file's paths.
struct Outcome {
    std::string box;      // the error box's text, or empty for none
    bool running;         // the menu shows a running server
    std::string console;  // the view ends with this
    bool saved = false;   // the settings file was written
};

struct Row {
    const char* name;  // the call, and what the program makes it for
    Fault fault;
    Action action;
    Outcome outcome;
    const char* skip = nullptr;  // why the row cannot pass yet
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

const std::string Ready = "ready\n";
constexpr std::size_t FloodBytes = 400'000;

std::string reason(int error)
{
    return std::strerror(error);
}

const std::string TooManyProcesses = "too many processes (" + reason(EAGAIN) + ")";

Outcome startFails(const std::string& why)
{
    return {"Cannot start \"{server}\": " + why + ".", false, "{starting}"};
}
Outcome starts()
{
    return {"", true, Ready};
}
Outcome endsByItself()
{
    return {"", true, "bye\nVelmor ended by itself (exit code 3).\n"};
}
Outcome stops()
{
    return {"", false, "{stopping}"};
}
Outcome stopFails(int error)
{
    return {"Cannot stop Velmor: " + reason(error) + ".", true, ""};
}
Outcome sends()
{
    return {"", true, "first\nsecond\n"};
}
Outcome sendFails(int error)
{
    return {"Cannot send to Velmor: " + reason(error) + ".", true, "first\n"};
}
Outcome floods()
{
    return {"", true, "{flood}"};
}
Outcome opensUnreadable(int error)
{
    return {"Cannot open file \"{settings}\". " + reason(error) + ".", false, ""};
}
Outcome opens()
{
    return {"", false, ""};
}
Outcome saves()
{
    return {"", false, "", true};
}
Outcome saveFails(int error)
{
    return {"Cannot create file \"{settings}\". " + reason(error) + ".", false, ""};
}

constexpr auto Arming = TThreads::Arming;
constexpr auto Others = TThreads::Others;

// The nth call counts from the moment the action begins; "#n" in a name is that count, among the
// calls of the thread named (the window's own, the workers', or a child forked from the window).
const Row Rows[] = {
    // Start Server, on the window's thread and in the forked children.
    {"pipe2 #1: the server's standard input", {"pipe2", EMFILE}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #2: the server's standard output", {"pipe2", ENFILE, 2}, Action::Start, startFails(reason(ENFILE))},
    {"pipe2 #3: the server's standard error", {"pipe2", EMFILE, 3}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #4: the launch report", {"pipe2", EMFILE, 4}, Action::Start, startFails(reason(EMFILE))},
    {"pipe2 #5: the keeper's line", {"pipe2", EMFILE, 5}, Action::Start, startFails(reason(EMFILE))},
    {"fcntl #1: the input pipe's flags", {"fcntl", EBADF, 1, 1, Arming}, Action::Start, startFails(reason(EBADF))},
    {"fcntl #4: the output pipe made non-blocking", {"fcntl", EINVAL, 4, 1, Arming}, Action::Start,
        startFails(reason(EINVAL))},
    {"fcntl #7: the output pipe's read end copied", {"fcntl", EMFILE, 7, 1, Arming}, Action::Start,
        startFails(reason(EMFILE))},
    {"fcntl #9: the child moves the server's input aside", {"fcntl", EMFILE, 9, 1, Arming, true}, Action::Start,
        startFails(reason(EMFILE))},
    {"eventfd #1: the input writer's wake-up", {"eventfd", EMFILE}, Action::Start, startFails(reason(EMFILE))},
    {"eventfd #2: the output pump's wake-up", {"eventfd", EMFILE, 2}, Action::Start, startFails(reason(EMFILE))},
    {"pthread_create #1: the output pump", {"pthread_create", EAGAIN}, Action::Start, startFails(TooManyProcesses)},
    {"pthread_create #2: the input writer", {"pthread_create", EAGAIN, 2}, Action::Start, startFails(TooManyProcesses)},
    {"operator new #20: the controller's start", {"operator new", ENOMEM, 20, 1, Arming}, Action::Start,
        startFails("not enough memory")},
    {"fork #1: the server", {"fork", EAGAIN}, Action::Start, startFails(TooManyProcesses)},
    {"fork #2: the keeper", {"fork", EAGAIN, 2}, Action::Start, startFails(TooManyProcesses)},
    {"prctl #1: the server's tie to the window's life", {"prctl", EINVAL, 1, 1, Arming, true}, Action::Start, startFails(reason(EINVAL))},
    {"dup2 #1: the server's standard input", {"dup2", EBADF, 1, 1, Arming, true}, Action::Start, startFails(reason(EBADF))},
    {"chdir #1: the server's folder", {"chdir", EACCES, 1, 1, Arming, true}, Action::Start,
        {"Cannot start \"{server}\" in \"{folder}\": " + reason(EACCES) + ".", false, "{starting}"}},
    {"execve #1: the server", {"execve", EACCES, 1, 1, Arming, true}, Action::Start, startFails(reason(EACCES))},
    {"execve #1: a server file that is no program", {"execve", ENOEXEC, 1, 1, Arming, true}, Action::Start, startFails(reason(ENOEXEC))},
    // Failures the child carries on after: the server starts.
    {"close_range #1: a kernel without it", {"close_range", ENOSYS, 1, 1, Arming, true}, Action::Start, starts()},
    {"setpgid #1: the server's own group", {"setpgid", EPERM, 1, 1, Arming, true}, Action::Start, starts()},
    {"sigaction #1: the server's signal defaults", {"sigaction", EINVAL, 1, 1, Arming, true}, Action::Start, starts()},
    {"sigprocmask #1: the server's signal mask", {"sigprocmask", EINVAL, 1, 1, Arming, true}, Action::Start, starts()},
    {"read #1: the launch report", {"read", EIO, 1, 1, Arming}, Action::Start, starts()},
    {"read #1: the launch report, interrupted", {"read", EINTR, 1, 1, Arming}, Action::Start, starts()},
    {"close #1: the window's copy of the launch report's write end", {"close", EIO, 1, 1, Arming}, Action::Start,
        starts()},
    // The server's end, watched from the output pump.
    {"pidfd_open #1: a kernel without pidfds", {"pidfd_open", ENOSYS}, Action::StartEndingServer, endsByItself()},
    {"pidfd_open #1: refused by a container profile", {"pidfd_open", EPERM}, Action::StartEndingServer,
        endsByItself()},
    {"waitid #1: how the server ended", {"waitid", EINVAL, 1, 1, Others}, Action::StartEndingServer, endsByItself()},
    {"waitid #1: how the server ended, interrupted", {"waitid", EINTR, 1, 1, Others}, Action::StartEndingServer,
        endsByItself()},
    {"poll #1: the output pump's pause", {"poll", EINTR, 1, 1, Others}, Action::StartEndingServer, endsByItself()},
    // Stop Server.
    {"kill #1: the server's group", {"kill", EPERM}, Action::Stop, stopFails(EPERM)},
    {"kill #1: a server gone from its group", {"kill", ESRCH}, Action::Stop, stops()},
    {"write #1: the output pump's stop request", {"write", EBADF, 1, 1, Arming}, Action::Stop, stops()},
    {"write #2: the keeper let go", {"write", EPIPE, 2, 1, Arming}, Action::Stop, stops()},
    {"waitpid #1: the server reaped, interrupted", {"waitpid", EINTR, 1, 1, Others}, Action::Stop, stops()},
    {"close #1: the server's input", {"close", EIO, 1, 1, Arming}, Action::Stop, stops()},
    // Sending lines.
    {"write #1: the server's input", {"write", EIO, 1, 1, Others}, Action::Send, sendFails(EIO)},
    {"write #1: the server's input, its reader gone", {"write", EPIPE, 1, 1, Others}, Action::Send, sendFails(EPIPE)},
    {"write #1: the server's input, interrupted", {"write", EINTR, 1, 1, Others}, Action::Send, sends()},
    {"write #1: the server's input, full", {"write", EAGAIN, 1, 1, Others}, Action::Send, sends()},
    {"poll #1: the input writer's pause", {"poll", EINTR, 1, 1, Others}, Action::Send, sends()},
    {"read #1: the input writer's wake-up", {"read", EINTR, 1, 1, Others}, Action::Send, sends()},
    // The server's output on its way to the view.
    {"read #40: the output pipe", {"read", EIO, 40, 1, Others}, Action::OutputFlood, floods()},
    {"read #40: the output pipe, interrupted", {"read", EINTR, 40, 1, Others}, Action::OutputFlood, floods()},
    {"poll #3: the output pump's pause", {"poll", ENOMEM, 3, 1, Others}, Action::OutputFlood, floods()},
    {"operator new #1: the output pump's chunk", {"operator new", ENOMEM, 1, 1, Others}, Action::OutputFlood,
        floods(),
        "the output pump ends on std::bad_alloc and tells only standard error: the view stops showing output "
        "and the operator is told nothing (TThread::Run, server/VelmorPipeOutputThread.cpp)"},
    // Opening the settings file.
    {"open #1: the settings file", {"open", EACCES, 1, 1, Arming}, Action::OpenSettings, opensUnreadable(EACCES)},
    {"fstat #1: the settings file", {"fstat", EIO, 1, 1, Arming}, Action::OpenSettings, opensUnreadable(EIO)},
    {"read #1: the settings file", {"read", EIO, 1, 1, Arming}, Action::OpenSettings, opensUnreadable(EIO)},
    {"read #1: the settings file, interrupted", {"read", EINTR, 1, 1, Arming}, Action::OpenSettings, opens()},
    // Saving it.
    {"lstat #1: the settings file's links followed", {"lstat", EACCES, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EACCES)},
    {"faccessat #1: the settings file's permission", {"faccessat", EROFS, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EROFS)},
    {"open #1: the new file beside it", {"open", ENOSPC, 1, 1, Arming}, Action::SaveSettings, saveFails(ENOSPC)},
    {"open #1: a folder that takes no new file, rewritten in place", {"open", EACCES, 1, 1, Arming},
        Action::SaveSettings, saves()},
    {"flock #1: a file system without locks", {"flock", ENOLCK, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"fstat #1: the new file's links", {"fstat", EIO, 1, 1, Arming}, Action::SaveSettings, saveFails(EIO)},
    {"pwrite #1: the new file's content", {"pwrite", ENOSPC, 1, 1, Arming}, Action::SaveSettings, saveFails(ENOSPC)},
    {"pwrite #1: the new file's content, interrupted", {"pwrite", EINTR, 1, 1, Arming}, Action::SaveSettings,
        saves()},
    {"stat #1: the old file's permissions", {"stat", EIO, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"fsync #1: the new file on disk", {"fsync", EIO, 1, 1, Arming}, Action::SaveSettings, saveFails(EIO)},
    {"rename #1: the new file into its place", {"rename", EXDEV, 1, 1, Arming}, Action::SaveSettings,
        saveFails(EXDEV)},
    {"opendir #1: the sweep for leftovers", {"opendir", EMFILE, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"readdir #1: the sweep for leftovers", {"readdir", EIO, 1, 1, Arming}, Action::SaveSettings, saves()},
    {"rename #1: the font's save", {"rename", EACCES, 1, 1, Arming}, Action::FontOk, saveFails(EACCES)},
    {"fsync #1: the font's save", {"fsync", EDQUOT, 1, 1, Arming}, Action::FontOk, saveFails(EDQUOT)},
};

std::string replaced(std::string text, const std::string& name, const std::string& value)
{
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
    return text;
}

std::string numberedLines(std::size_t bytes)
{
    servertest::NumberedLines lines;
    std::string all;
    for (std::size_t number = 1; number * servertest::NumberedLines::Length <= bytes; ++number)
        all += lines.line(number);
    return all;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::set<std::string> entriesOf(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Ends an action that has not returned in time: every process the test started is killed, which
// ends whatever the action waits for. Armed failures end first, so that the rescue's own calls
// go through.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, limit, [this] { return done_; }))
                return;
            fired_ = true;
            faults::Reset();
            killChildren();
        })
    {
    }
    ~Watchdog() { finish(); }

    // True when the action had to be ended.
    bool finish()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
        return fired_;
    }

    static void killChildren()
    {
        for (platform::ProcessId child : servertest::childProcesses()) {
            ::kill(-child, SIGKILL);
            ::kill(child, SIGKILL);
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

class SystemCallFault : public LogicTest, public testing::WithParamInterface<Row> {
protected:
    std::string expand(const std::string& text) const
    {
        std::string server = TestServer;
        std::string result = replaced(text, "{starting}", starting(server));
        result = replaced(result, "{stopping}", stopping(server));
        result = replaced(result, "{flood}", numberedLines(FloodBytes));
        result = replaced(result, "{server}", server);
        result = replaced(result, "{folder}", server.substr(0, server.rfind('/') + 1));
        return replaced(result, "{settings}", settingsPath());
    }

    std::string inputCopy() const { return (folder / "input").string(); }

    // Everything the window has put in an error box, now or after a hand-over.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> all;
        for (const auto* list : {&frontEnd.errors, &frontEnd.laterErrors}) {
            for (const std::string& message : *list)
                all.push_back(window::ErrorBoxText(message));
        }
        return all;
    }

    void arm(const Fault& fault)
    {
        faults::Fail(fault.function, fault.error, fault.nth, fault.times, fault.threads);
    }

    void prepare(Action action)
    {
        storeServerPath(TestServer);
        switch (action) {
        case Action::StartEndingServer:
            useScript("out:bye\\n;exit:3");
            break;
        case Action::OutputFlood:
            useScript("lines:" + std::to_string(FloodBytes));
            break;
        case Action::Stop:
        case Action::Send:
            useScript("out:ready\\n;copyin:" + inputCopy());
            break;
        default:
            useScript("out:ready\\n");
        }
        if (action == Action::OpenSettings)
            return;
        makeLogic();
        if (action == Action::Stop || action == Action::Send) {
            logic->StartItemClick();
            ASSERT_TRUE(serveUntilConsoleEndsWith(Ready)) << frontEnd.console;
        }
        if (action == Action::SaveSettings)
            frontEnd.files = {copyOfTestServer("other-server")};
        if (action == Action::FontOk)
            frontEnd.chosenFont = prefs::TConsoleFontSettings{"Monospace", 12, {}};
    }

    void sendLine(const std::string& line)
    {
        frontEnd.entry = line;
        logic->Guarded([this] { logic->SendButtonClick(); });
    }

    // The action with the fault armed; the waits for its outcome are bounded.
    void act(const Row& row)
    {
        arm(row.fault);
        switch (row.action) {
        case Action::OpenSettings:
            makeLogic();
            break;
        case Action::Start:
        case Action::StartEndingServer:
        case Action::OutputFlood:
            logic->Guarded([this] { logic->StartItemClick(); });
            break;
        case Action::Stop:
            frontEnd.answers = {TAnswer::Yes};
            logic->Guarded([this] { logic->StopItemClick(); });
            break;
        case Action::Send:
            sendLine("first");
            // The first line is written, or refused, before the second is typed.
            mainThread->serveUntil([&] { return fileText(inputCopy()) == "first\n" || !boxes().empty(); }, 10s);
            sendLine("second");
            break;
        case Action::SaveSettings:
            logic->Guarded([this] { logic->VelmorLocationItemClick(); });
            break;
        case Action::FontOk:
            logic->Guarded([this] { logic->FontItemClick(); });
            break;
        }
    }

    void serveForOutcome(const Row& row)
    {
        const std::string console = expand(row.outcome.console);
        mainThread->serveUntil(
            [&] {
                const bool sent = row.action != Action::Send || !row.outcome.box.empty()
                    || fileText(inputCopy()) == "first\nsecond\n";
                return frontEnd.console.ends_with(console) && sent
                    && (row.outcome.box.empty() || !boxes().empty());
            },
            20s);
    }

    void checkOutcome(const Row& row)
    {
        const Outcome& outcome = row.outcome;
        const std::vector<std::string> wanted
            = outcome.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{expand(outcome.box)};
        EXPECT_EQ(boxes(), wanted);
        EXPECT_EQ(frontEnd.MenuShowsRunning(), outcome.running);
        EXPECT_TRUE(frontEnd.console.ends_with(expand(outcome.console))) << frontEnd.console.substr(
            frontEnd.console.size() - std::min<std::size_t>(frontEnd.console.size(), 400));
        if (row.action == Action::Start && !outcome.box.empty()) {
            EXPECT_EQ(frontEnd.console, expand(outcome.console));
        }
        if (row.action == Action::OutputFlood) {
            // Every byte once, in order; too long to print.
            const std::string flood = starting(TestServer) + expand(outcome.console);
            EXPECT_EQ(frontEnd.console.size(), flood.size());
            EXPECT_TRUE(frontEnd.console == flood) << "the view does not hold the server's output as it was written";
        }
        if (row.action == Action::Stop && !outcome.box.empty()) {
            EXPECT_FALSE(frontEnd.console.ends_with("Done.\n")) << "a server still running is not done";
        }
        if (row.action == Action::Send) {
            if (outcome.box.empty()) {
                EXPECT_EQ(fileText(inputCopy()), "first\nsecond\n");
            } else {
                // The refused line stays in the entry and is not echoed as sent.
                EXPECT_EQ(frontEnd.entry, "second");
                EXPECT_FALSE(frontEnd.console.ends_with("second\n"));
            }
        }
    }

    // The window goes on after the fault: a server still running stops on the next Stop Server,
    // and none is left once the window has gone.
    void checkRecovery()
    {
        if (frontEnd.MenuShowsRunning()) {
            const std::string shown = frontEnd.console;
            frontEnd.answers = {TAnswer::Yes};
            logic->Guarded([this] { logic->StopItemClick(); });
            EXPECT_FALSE(frontEnd.MenuShowsRunning());
            EXPECT_TRUE(frontEnd.console.starts_with(shown));
            EXPECT_TRUE(frontEnd.console.ends_with(stopping(TestServer))) << frontEnd.console;
        }
        mainThread->close();
        logic.reset();
        const bool none = servertest::eventually([] { return servertest::childProcesses().empty(); }, 10s);
        EXPECT_TRUE(none) << "a server or its keeper is left after the window has gone";
        if (!none)
            Watchdog::killChildren();
    }
};

TEST_P(SystemCallFault, TellsTheOperatorAndLosesNothing)
{
    const Row& row = GetParam();
    if (row.skip)
        GTEST_SKIP() << row.skip;
    ASSERT_TRUE(faults::Knows(row.fault.function));
    prepare(row.action);
    if (HasFatalFailure())
        return;
    const std::string settingsBefore = settingsText();
    const std::string shownBefore = frontEnd.console;

    bool hung;
    {
        Watchdog watchdog(30s);
        act(row);
        hung = watchdog.finish();
    }
    if (!hung)
        serveForOutcome(row);
    const long failed = faults::Failed(row.fault.function);
    faults::Reset();
    EXPECT_FALSE(hung) << "the action did not return until its server was killed";
    // A forked child counts in its own copy of the counts: its rows show by their outcome.
    if (!row.fault.inChild) {
        EXPECT_GE(failed, 1) << "the call was never made: the row names the wrong call";
    }

    checkOutcome(row);
    EXPECT_TRUE(frontEnd.console.starts_with(shownBefore)) << "output already shown was lost";
    EXPECT_EQ(settingsText() != settingsBefore, row.outcome.saved) << "the settings file changed, or was not saved";
    std::set<std::string> expectedEntries{"VelmorWrapper.ini"};
    if (row.action == Action::SaveSettings)
        expectedEntries.insert("other-server");
    if (row.action == Action::Send || row.action == Action::Stop)
        expectedEntries.insert("input");
    EXPECT_EQ(entriesOf(folder), expectedEntries) << "a stray file is left beside the settings";

    checkRecovery();
    if (row.action == Action::OpenSettings && !row.outcome.box.empty()) {
        EXPECT_EQ(settingsText(), settingsBefore) << "a file that could not be read was replaced";
    }
}

std::string rowName(const testing::TestParamInfo<Row>& info)
{
    std::string name = std::to_string(info.index) + "_";
    for (const char* c = info.param.name; *c && *c != ':'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Calls, SystemCallFault, testing::ValuesIn(Rows), rowName);

} // namespace
