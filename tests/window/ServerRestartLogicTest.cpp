// Options > Restart Server When It Ends, against a fake front end whose clock moves only when the
// test moves it, and the test server.
#include "LogicFixture.h"

#include "window/MainWindowLogicProbe.h"

#include <filesystem>
#include <fstream>

using namespace windowtest;
using window::TAnswer;

namespace {

const std::string EndedWith3 = consoleLine("Velmor ended by itself (exit code 3).");
const std::string Restarting = consoleLine("Restarting Velmor in 10 seconds...");
const std::string GivingUp = consoleLine("Velmor ended 3 times within a minute of starting: not restarting it.");

class RestartTest : public LogicTest {
protected:
    // The test server at `path` with the item checked, started once with `script`.
    void startWithRestart(const std::string& script, const std::string& path = TestServer)
    {
        writeSettings("[Server]\r\nExePath=" + path + "\r\nRestartOnEnd=1\r\n");
        useScript(script);
        makeLogic().StartItemClick();
    }
    bool serveUntilRestartWaits() { return serveUntilConsoleEndsWith(EndedWith3 + Restarting); }
};

} // namespace

TEST_F(RestartTest, AServerEndingByItselfStartsAgainTenSecondsLater)
{
    startWithRestart("exit:3");
    EXPECT_EQ(frontEnd.restartItemChecked, true);
    ASSERT_TRUE(serveUntilRestartWaits());
    EXPECT_EQ(frontEnd.console, starting(TestServer) + EndedWith3 + Restarting);
    EXPECT_EQ(frontEnd.restartingShown, true);
    EXPECT_TRUE(frontEnd.MenuShowsRunning());

    useScript("");  // the next run stays
    frontEnd.advance(9999ms);
    EXPECT_TRUE(frontEnd.timerPending());
    EXPECT_TRUE(frontEnd.console.ends_with(Restarting));
    frontEnd.advance(1ms);
    EXPECT_EQ(frontEnd.console, starting(TestServer) + EndedWith3 + Restarting + starting(TestServer));
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_EQ(frontEnd.restartingShown, false);
    EXPECT_EQ(frontEnd.serverEndedShown, false);
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(frontEnd.questions.empty());
    EXPECT_TRUE(frontEnd.errors.empty());
}

TEST_F(RestartTest, AServerEndingWithTheItemUncheckedStaysEnded)
{
    storeServerPath(TestServer);
    useScript("exit:3");
    makeLogic().StartItemClick();
    EXPECT_EQ(frontEnd.restartItemChecked, false);
    ASSERT_TRUE(serveUntilConsoleEndsWith(EndedWith3));
    EXPECT_FALSE(frontEnd.timerPending());
    EXPECT_FALSE(frontEnd.restartingShown.has_value());
}

struct CancelCase {
    const char* name;
    void (window::TMainWindowLogic::*action)();
    bool checkedAfter;
};

void PrintTo(const CancelCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class RestartCancelled : public RestartTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(RestartCancelled, DuringTheWaitWithoutAQuestion)
{
    startWithRestart("exit:3");
    ASSERT_TRUE(serveUntilRestartWaits());
    (*logic.*GetParam().action)();
    EXPECT_TRUE(frontEnd.questions.empty());
    EXPECT_EQ(frontEnd.console, starting(TestServer) + EndedWith3 + Restarting + consoleLine("Restart cancelled."));
    EXPECT_FALSE(frontEnd.timerPending());
    EXPECT_EQ(frontEnd.restartingShown, false);
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_EQ(frontEnd.restartItemChecked, GetParam().checkedAfter);

    frontEnd.advance(1h);
    EXPECT_TRUE(frontEnd.console.ends_with(consoleLine("Restart cancelled.")));
    // The menu's Start starts it again, and asks nothing on the way.
    useScript("");
    logic->StartItemClick();
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_TRUE(frontEnd.questions.empty());
}

INSTANTIATE_TEST_SUITE_P(By, RestartCancelled,
    testing::Values(CancelCase{"StopServer", &window::TMainWindowLogic::StopItemClick, true},
        CancelCase{"UncheckingTheItem", &window::TMainWindowLogic::RestartItemClick, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestartTest, ClosingDuringTheWaitAsksNothingAndEndsIt)
{
    startWithRestart("exit:3");
    ASSERT_TRUE(serveUntilRestartWaits());
    EXPECT_TRUE(logic->TryClose());
    EXPECT_TRUE(frontEnd.questions.empty());
    EXPECT_FALSE(frontEnd.timerPending());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
}

struct GuardCase {
    const char* name;
    std::chrono::seconds secondRunLasts;
    bool thirdEndRestarts;
};

void PrintTo(const GuardCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class RestartGuard : public RestartTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(RestartGuard, ThreeShortRunsInARowEndTheRestarts)
{
    startWithRestart("exit:3");
    ASSERT_TRUE(serveUntilRestartWaits());
    frontEnd.advance(10s);
    // The clock moves before the test serves the end, so the run lasts exactly that long.
    frontEnd.advance(GetParam().secondRunLasts);
    ASSERT_TRUE(serveUntilRestartWaits());
    frontEnd.advance(10s);
    frontEnd.advance(59s);
    const std::string ended = GetParam().thirdEndRestarts ? EndedWith3 + Restarting : EndedWith3 + GivingUp;
    ASSERT_TRUE(serveUntilConsoleEndsWith(ended));
    EXPECT_EQ(frontEnd.timerPending(), GetParam().thirdEndRestarts);
    EXPECT_EQ(frontEnd.restartingShown, GetParam().thirdEndRestarts);
    if (GetParam().thirdEndRestarts)
        return;
    // Given up, the window shows the server stopped at once, and the operator's Start counts anew.
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    logic->StartItemClick();
    ASSERT_TRUE(serveUntilRestartWaits());
}

INSTANTIATE_TEST_SUITE_P(SecondRun, RestartGuard,
    testing::Values(GuardCase{"Short", 59s, false}, GuardCase{"AMinuteLong", 60s, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestartTest, ALaunchThatFailsDuringARestartIsToldAndEndsTheRestarts)
{
    const std::string server = copyOfTestServer("server");
    startWithRestart("exit:3", server);
    ASSERT_TRUE(serveUntilRestartWaits());
    // No program any more, but a file: the start finds it and the system refuses to run it.
    std::filesystem::remove(server);
    std::ofstream(server) << "text\n";
    frontEnd.advance(10s);
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_TRUE(frontEnd.errors[0].starts_with("Cannot start \"" + server + "\": ")) << frontEnd.errors[0];
    EXPECT_TRUE(frontEnd.console.ends_with(Restarting + starting(server)));
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_FALSE(frontEnd.timerPending());
    EXPECT_EQ(frontEnd.restartingShown, false);
}

TEST_F(RestartTest, ALocateDialogCancelledDuringARestartLeavesTheServerStopped)
{
    const std::string server = copyOfTestServer("server");
    startWithRestart("exit:3", server);
    ASSERT_TRUE(serveUntilRestartWaits());
    std::filesystem::remove(server);
    frontEnd.advance(10s);
    EXPECT_EQ(frontEnd.fileDialogsShown, 1);
    EXPECT_TRUE(frontEnd.errors.empty());
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
}

TEST_F(LogicTest, TheRestartKeyIsWrittenOnlyOnceTheItemIsChanged)
{
    const std::string golden = goldenSettings("server-located.ini");
    writeSettings(golden);
    makeLogic();
    logic.reset();
    EXPECT_EQ(settingsText(), golden);

    makeLogic().RestartItemClick();
    EXPECT_EQ(frontEnd.restartItemChecked, true);
    const std::string server = "[Server]\r\nExePath=/opt/velmor/velmor-server\r\n";
    std::string checked = golden;
    checked.replace(checked.find(server), server.size(), server + "RestartOnEnd=1\r\n");
    EXPECT_EQ(settingsText(), checked);
    logic->RestartItemClick();
    EXPECT_NE(settingsText().find(server + "RestartOnEnd=0\r\n"), std::string::npos);
}

struct StoredValueCase {
    const char* name;
    const char* stored;
    bool checked;
};

void PrintTo(const StoredValueCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class StoredRestartValue : public LogicTest, public testing::WithParamInterface<StoredValueCase> {};

TEST_P(StoredRestartValue, OnlyOneChecksTheItem)
{
    writeSettings(std::string("[Server]\r\nRestartOnEnd=") + GetParam().stored + "\r\n");
    makeLogic();
    EXPECT_EQ(frontEnd.restartItemChecked, GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(Values, StoredRestartValue,
    testing::Values(StoredValueCase{"One", "1", true}, StoredValueCase{"Empty", "", false},
        StoredValueCase{"Zero", "0", false}, StoredValueCase{"True", "true", false},
        StoredValueCase{"Yes", "yes", false}, StoredValueCase{"LeadingZero", "01", false},
        StoredValueCase{"Two", "2", false}),
    [](const auto& info) { return std::string(info.param.name); });
