// A server run under a system that refuses a call on the way: the kill at Stop and at closing, the
// read of the launch's report, the watch on the server's end. Each shows what the operator sees,
// and that no server or zombie is left behind.
#include "LogicFixture.h"
#include "ProcessProbe.h"
#include "tests/faults/FaultInjection.h"

#include "window/MainWindowLogicProbe.h"
#include "window/ProgramTexts.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace windowtest;
using window::TAnswer;

namespace {

class ProcessFaults : public LogicTest {
protected:
    // Starts the test server with `script` as the operator does; the server's id, or 0 when no
    // server of this start runs.
    servertest::ProcessId start(const std::string& script)
    {
        prepareStart(script);
        startItem();
        return newServer();
    }
    // The steps of start(), for a fault that must come in the middle alone: the probe reads too.
    void prepareStart(const std::string& script)
    {
        if (!logic) {
            storeServerPath(TestServer);
            makeLogic();
        }
        useScript(script);
        childrenBefore = servertest::childProcesses();
    }
    void startItem()
    {
        logic->Guarded([this] { logic->StartItemClick(); });
    }
    servertest::ProcessId newServer() const
    {
        for (servertest::ProcessId pid : servertest::childProcesses()) {
            // Not the keeper: the server leads a process group of its own.
            if (!childrenBefore.contains(pid) && ::getpgid(pid) == pid)
                return pid;
        }
        return 0;
    }

    // The error boxes as the operator reads them.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> shown;
        for (const std::string& message : frontEnd.errors)
            shown.push_back(window::ErrorBoxText(message));
        return shown;
    }

    // A line that the test server echoes comes back: the run's writer, pump and pipes all work.
    void expectRunWhole()
    {
        frontEnd.entry = "still there";
        logic->Guarded([this] { logic->SendButtonClick(); });
        const std::string twice = consoleLine("still there") + consoleLine("still there");
        EXPECT_TRUE(serveUntilConsoleEndsWith(twice)) << frontEnd.console;
    }

    // The children this process has left: none once every server and keeper is reaped.
    static bool noChildrenLeft() { return servertest::childProcesses().empty(); }

    std::set<servertest::ProcessId> childrenBefore;
};

TEST_F(ProcessFaults, AServerThatCannotBeKilledIsToldAndStaysRunningUntilAStopWorks)
{
    const auto server = start("echo");
    ASSERT_NE(server, 0);
    frontEnd.answers = {TAnswer::Yes};
    {
        faults::TScopedFault refused("kill", EPERM);
        logic->Guarded([this] { logic->StopItemClick(); });
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot stop Velmor: Operation not permitted."});
    EXPECT_TRUE(frontEnd.console.ends_with(consoleLine("Stopping Velmor in " + TestServer + "...")))
        << frontEnd.console;
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_TRUE(servertest::processAlive(server));
    expectRunWhole();

    // The next Stop tries again, and this time ends everything.
    frontEnd.answers = {TAnswer::Yes};
    logic->Guarded([this] { logic->StopItemClick(); });
    EXPECT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_TRUE(frontEnd.console.ends_with(stopping(TestServer))) << frontEnd.console;
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

TEST_F(ProcessFaults, ClosingWhileTheServerCannotBeKilledKeepsTheWindowOpen)
{
    const auto server = start("echo");
    ASSERT_NE(server, 0);
    frontEnd.answers = {TAnswer::Yes};
    {
        faults::TScopedFault refused("kill", EPERM);
        EXPECT_FALSE(logic->TryClose());
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot stop Velmor: Operation not permitted."});
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(servertest::processAlive(server));
    expectRunWhole();

    // Closing asks again and, the kill working now, the window goes.
    frontEnd.answers = {TAnswer::Yes};
    EXPECT_TRUE(logic->TryClose());
    EXPECT_EQ(frontEnd.questions.size(), 2u);
    EXPECT_TRUE(frontEnd.console.ends_with(stopping(TestServer))) << frontEnd.console;
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

// Standard error into a file, for as long as the scope lasts.
class CapturedStandardError {
public:
    explicit CapturedStandardError(std::filesystem::path file)
        : file_(std::move(file)), saved_(::dup(2))
    {
        const int capture = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        std::fflush(stderr);
        ::dup2(capture, 2);
        ::close(capture);
    }
    ~CapturedStandardError() { restore(); }
    std::string text()
    {
        restore();
        std::ifstream file(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }

    std::filesystem::path file_;
    int saved_;
};

TEST_F(ProcessFaults, AWindowThatGoesWhileTheKillFailsSaysSoAndTheKeeperEndsTheServer)
{
    const auto server = start("");
    ASSERT_NE(server, 0);
    CapturedStandardError standardError(folder / "stderr.txt");
    {
        faults::TScopedFault refused("kill", EPERM, 1, 0);
        mainThread->close();
        logic.reset();
    }
    EXPECT_NE(standardError.text().find("Cannot stop Velmor: Operation not permitted"), std::string::npos);
    EXPECT_TRUE(servertest::eventually([&] { return servertest::processGone(server); }));
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

// The keeper is forked after the launch report's one read, so its first read of its line is the
// window thread's second read in its copy of the counts; the window's own second read, of the
// keeper's report, fails as well and is tried again.
constexpr long KeepersLineRead = 2;

TEST_F(ProcessFaults, AKeeperWhoseLineFailsOnceStillEndsTheServerWhenTheWindowGoes)
{
    prepareStart("");
    {
        faults::TScopedThreadFault refused("read", EIO, KeepersLineRead);
        startItem();
    }
    const auto server = newServer();
    ASSERT_NE(server, 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    CapturedStandardError standardError(folder / "stderr.txt");
    {
        faults::TScopedFault refused("kill", EPERM, 1, 0);
        mainThread->close();
        logic.reset();
    }
    EXPECT_TRUE(servertest::eventually([&] { return servertest::processGone(server); }));
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

TEST_F(ProcessFaults, AKeeperThatCannotReadItsLineEndsTheServerRatherThanLeaveItUnguarded)
{
    prepareStart("");
    {
        faults::TScopedThreadFault refused("read", EIO, KeepersLineRead, 0);
        startItem();
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(serveUntilConsoleEndsWith(consoleLine("Velmor ended by itself (killed by signal SIGKILL).")))
        << frontEnd.console;
    // Ended, the run is reaped at once: nothing is left to stop.
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

// One row of a table: the call that fails, how and when.
struct InjectedFault {
    const char* name;
    const char* function;
    int error;
    long nth = 1;
    long times = 1;  // 0: every call from the nth on
};

void PrintTo(const InjectedFault& fault, std::ostream* out)
{
    *out << fault.name;
}

std::string caseName(const testing::TestParamInfo<InjectedFault>& info)
{
    return info.param.name;
}

class FaultRows : public ProcessFaults, public testing::WithParamInterface<InjectedFault> {};
using LaunchReportFaults = FaultRows;

// The launch's report read by the main thread alone: the pump and the writer read as well.
TEST_P(LaunchReportFaults, AServerThatStartedCountsAsStartedAndKeepsItsOutput)
{
    const InjectedFault& fault = GetParam();
    prepareStart("out:hello\\n;exit:5");
    {
        faults::TScopedThreadFault refused(fault.function, fault.error, fault.nth, fault.times);
        startItem();
        EXPECT_GE(faults::Failed(fault.function), 1);
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
    const std::string ended = consoleLine("Velmor ended by itself (exit code 5).");
    ASSERT_TRUE(serveUntilConsoleEndsWith(ended)) << frontEnd.console;
    EXPECT_EQ(frontEnd.console, starting(TestServer) + "hello\n" + ended);

    frontEnd.answers = {TAnswer::Yes};
    logic->Guarded([this] { logic->StopItemClick(); });
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

INSTANTIATE_TEST_SUITE_P(ProcessFaults, LaunchReportFaults,
    testing::Values(InjectedFault{"ReadFailsOnce", "read", EIO}, InjectedFault{"ReadAlwaysFails", "read", EIO, 1, 0},
        InjectedFault{"PollFailsOnce", "poll", ENOMEM}, InjectedFault{"PollAlwaysFails", "poll", ENOMEM, 1, 0}),
    caseName);

TEST_F(ProcessFaults, AStartWhoseReportCannotBeReadReturnsWhileTheServerRunsOn)
{
    prepareStart("out:hello\\n");
    {
        faults::TScopedThreadFault refused("read", EIO);
        startItem();
    }
    EXPECT_NE(newServer(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{});
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(serveUntilConsoleEndsWith(starting(TestServer) + "hello\n")) << frontEnd.console;
}

TEST_F(ProcessFaults, ALaunchThatFailsIsToldForItsOwnReasonThoughAReadOfItsReportFailed)
{
    // The settings file: a file, but no program.
    writeSettings("[Server]\r\nExePath=" + settingsPath() + "\r\n");
    makeLogic();
    prepareStart("");
    {
        faults::TScopedThreadFault refused("read", EIO);
        startItem();
        EXPECT_EQ(faults::Failed("read"), 1);
    }
    EXPECT_EQ(newServer(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot start \"" + settingsPath() + "\": Permission denied."});
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

using FailedSpawns = FaultRows;

TEST_P(FailedSpawns, AreToldAndLeaveNoProcessBehind)
{
    {
        faults::TScopedFault refused(GetParam().function, GetParam().error, GetParam().nth);
        start("out:never seen\\n");
    }
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_TRUE(frontEnd.errors[0].starts_with("Cannot start \"" + TestServer + "\": ")) << frontEnd.errors[0];
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

INSTANTIATE_TEST_SUITE_P(ProcessFaults, FailedSpawns,
    testing::Values(InjectedFault{"ServerFork", "fork", EAGAIN}, InjectedFault{"KeeperFork", "fork", EAGAIN, 2},
        InjectedFault{"ServerExec", "execve", EAGAIN}),
    caseName);

using WatchFaults = FaultRows;

TEST_P(WatchFaults, TheServersEndIsStillNoticed)
{
    servertest::ProcessId server;
    {
        faults::TScopedFault refused(GetParam().function, GetParam().error);
        server = start("out:bye\\n;sleep:100;exit:4");
        const std::string ended = consoleLine("Velmor ended by itself (exit code 4).");
        EXPECT_TRUE(serveUntilConsoleEndsWith(ended)) << frontEnd.console;
        EXPECT_EQ(faults::Failed(GetParam().function), 1);
    }
    ASSERT_NE(server, 0);
    EXPECT_EQ(frontEnd.serverEndedShown, true);
    EXPECT_FALSE(frontEnd.MenuShowsRunning());

    // Its end reaps it: no zombie stays.
    EXPECT_TRUE(servertest::eventually([&] { return servertest::processGone(server); }));
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
}

INSTANTIATE_TEST_SUITE_P(ProcessFaults, WatchFaults,
    testing::Values(InjectedFault{"NoPidfdsInTheKernel", "pidfd_open", ENOSYS},
        InjectedFault{"PidfdsRefused", "pidfd_open", EPERM}, InjectedFault{"OneLookFails", "waitid", EINVAL}),
    caseName);

} // namespace
