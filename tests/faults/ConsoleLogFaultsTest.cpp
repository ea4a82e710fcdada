// The run's log file when the disk refuses it: the console says so once, and the server and the
// console go on as before.
#include "LogicFixture.h"

#include "server/VelmorController.h"
#include "tests/faults/FaultInjection.h"

#include <cerrno>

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
    EXPECT_TRUE(logic->Controller->IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Calls, ConsoleLogFaultTest,
    testing::Values(RefusedCall{"write", ENOSPC, "No space left on device"},
        RefusedCall{"open", EACCES, "Permission denied"}),
    [](const testing::TestParamInfo<RefusedCall>& info) { return std::string(info.param.function); });
