// The run's log file when the disk refuses it: the console says so once, and the server and the
// console go on as before.
#include "LogicFixture.h"
#include "ProcessProbe.h"

#include "window/MainWindowLogicProbe.h"
#include "tests/faults/FaultInjection.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace windowtest;
using faults::TThreads;

namespace {

std::string logStopped(const std::string& reason)
{
    return consoleLine("(The log file cannot be written: " + reason + ". Logging stops for this run.)");
}

struct RefusedCall {
    const char* function;
    int error;
    const char* reason;
};

class ConsoleLogFaultTest : public LogicTest, public testing::WithParamInterface<RefusedCall> {};

} // namespace

// The writing thread's calls fail, not the window's nor the server's: the log's own thread is
// the only other one that opens files or writes before the server sends anything.
TEST_P(ConsoleLogFaultTest, ARefusedLogIsToldOnceAndTheRunGoesOn)
{
    const RefusedCall refused = GetParam();
    storeServerPath(TestServer);
    useScript("out:before\\n;sleep:300;out:after\\n");
    makeLogic().KeepLogItemClick();
    std::string shown;
    {
        faults::TScopedFault fault(refused.function, refused.error, 1, 0, TThreads::Others);
        logic->StartItemClick();
        ASSERT_TRUE(serveUntilConsoleEndsWith("after\n"));
        shown = frontEnd.console;
    }
    EXPECT_EQ(shown.find(logStopped(refused.reason)), shown.rfind(logStopped(refused.reason)));
    std::string withoutNotice = shown;
    const std::size_t notice = withoutNotice.find(logStopped(refused.reason));
    ASSERT_NE(notice, std::string::npos) << shown;
    withoutNotice.erase(notice, logStopped(refused.reason).size());
    EXPECT_EQ(withoutNotice, starting(TestServer) + "before\nafter\n");
    EXPECT_TRUE(frontEnd.errors.empty());
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));
}

INSTANTIATE_TEST_SUITE_P(Calls, ConsoleLogFaultTest,
    testing::Values(RefusedCall{"write", ENOSPC, "No space left on device"},
        RefusedCall{"open", EACCES, "Permission denied"}),
    [](const testing::TestParamInfo<RefusedCall>& info) { return std::string(info.param.function); });

namespace {

class ConsoleLogMemory : public LogicTest {
protected:
    // The run's log file as it stands.
    std::string logText() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(folder / "logs")) {
            std::ifstream file(entry.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(file), {});
        }
        return {};
    }
};

} // namespace

// Memory running short as the console hands a line to the log: the console keeps the line, and
// the log, which would miss it, ends there with the reason.
TEST_F(ConsoleLogMemory, ALineTheLogHasNoMemoryForEndsTheLogAndStaysInTheConsole)
{
    storeServerPath(TestServer);
    useScript("out:ready\\n");
    makeLogic().KeepLogItemClick();
    logic->StartItemClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith("ready\n"));
    const std::string before = frontEnd.console;
    ASSERT_TRUE(servertest::eventually([&] { return logText() == before; }, 10s));
    // The console has room already: the log's queue is the one to ask for memory.
    frontEnd.console.reserve(before.size() + 8192);
    const std::string line = std::string(4000, 'x') + "\n";
    {
        faults::TScopedThreadFault noMemory("operator new", ENOMEM);
        logic->AppendText(line);
    }
    EXPECT_EQ(faults::Failed("operator new"), 1);
    ASSERT_TRUE(serveUntilConsoleEndsWith(logStopped("not enough memory")));
    EXPECT_EQ(frontEnd.console, before + line + logStopped("not enough memory"));
    EXPECT_EQ(logText(), before);
    EXPECT_TRUE(frontEnd.errors.empty());
}
