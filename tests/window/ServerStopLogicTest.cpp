// A stop that asks the server to end and waits for it, against a fake front end whose clock moves
// only when the test moves it, and the test server.
#include "LogicFixture.h"
#include "ProcessProbe.h"

#include "window/MainWindowLogicProbe.h"

#include <filesystem>
#include <fstream>

using namespace windowtest;
using window::TAnswer;
using window::TTimer;

namespace {

const std::string Done = consoleLine("Done.");

std::string waiting(int seconds)
{
    return consoleLine("Waiting for Velmor to end (at most " + std::to_string(seconds) + " seconds)...");
}

class StopTest : public LogicTest {
protected:
    // The test server with these settings in section "Server" besides its path, started with `script`.
    void start(const std::string& serverSettings, const std::string& script)
    {
        writeSettings("[Server]\r\nExePath=" + TestServer + "\r\n" + serverSettings);
        useScript(script);
        makeLogic().StartItemClick();
        ASSERT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));
        server = window::TMainWindowLogicProbe::ServerId(*logic);
    }
    void stopWithYes()
    {
        frontEnd.answers = {TAnswer::Yes};
        logic->StopItemClick();
    }
    // Moves the clock on in the stop's own steps, serving the server's output meanwhile.
    void waitFor(std::chrono::milliseconds time)
    {
        for (auto step = 200ms; time > 0ms; time -= step) {
            mainThread->serveFor(5ms);
            frontEnd.advance(std::min(step, time));
        }
    }
    void expectStopped()
    {
        EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
        EXPECT_FALSE(frontEnd.MenuShowsRunning());
        EXPECT_NE(frontEnd.stoppingShown, true);
        EXPECT_FALSE(frontEnd.timerPending(TTimer::StopCheck));
        EXPECT_TRUE(servertest::eventually([&] { return servertest::processGone(server); }));
    }

    servertest::ProcessId server = 0;
};

} // namespace

struct AskCase {
    const char* name;
    std::string settings;
    std::string script;
    std::string sent;  // the lines echoed after the stop's announcement
    std::string ended;
};

void PrintTo(const AskCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class StopAsking : public StopTest, public testing::WithParamInterface<AskCase> {};

// The server saves while the stop waits: its output shows, then how it ended and "Done.". Asked
// for, the end is no crash: even with the restart item checked nothing restarts.
TEST_P(StopAsking, TheServerEndsWithinTheWaitAndIsNotRestarted)
{
    // Asked only once the server is ready for it.
    start("RestartOnEnd=1\r\n" + GetParam().settings, GetParam().script);
    ASSERT_TRUE(serveUntilConsoleEndsWith("ready\n"));
    stopWithYes();
    const std::string asked = starting(TestServer) + "ready\n" + consoleLine("Stopping Velmor in " + TestServer + "...")
        + GetParam().sent + waiting(30);
    EXPECT_TRUE(frontEnd.console.starts_with(asked)) << frontEnd.console;
    EXPECT_EQ(frontEnd.stoppingShown, true);
    EXPECT_TRUE(frontEnd.MenuShowsRunning());  // Start waits; Stop kills now

    const std::string ended = consoleLine("Velmor stopped (" + GetParam().ended + ").") + Done;
    ASSERT_TRUE(serveUntilConsoleEndsWith(ended)) << frontEnd.console;
    if (GetParam().script.find("Saved.") != std::string::npos) {
        EXPECT_TRUE(frontEnd.console.ends_with("Saving world...\nSaved.\n" + ended));
    }
    EXPECT_EQ(frontEnd.console.find("Restarting"), std::string::npos);
    EXPECT_FALSE(frontEnd.timerPending(TTimer::Restart));
    EXPECT_NE(frontEnd.serverEndedShown, true);
    expectStopped();
    EXPECT_EQ(frontEnd.questions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopAsking,
    testing::Values(
        AskCase{"Lines", "StopCommand=save-all\r\nStopCommand2=stop\r\n",
            "out:ready\\n;until:stop;out:Saving world...\\n;sleep:300;out:Saved.\\n;exit",
            consoleLine("save-all") + consoleLine("stop"),
            "exit code 0"},
#ifndef _WIN32
        // On Windows a program with a console of its own, as this test is, cannot send Ctrl+C to
        // another console: the server tests send it from a program without one.
        AskCase{"Signal", "StopSignal=1\r\n", "out:ready\\n", "", "killed by signal SIGTERM"},
        AskCase{"LinesAndSignal", "StopCommand=stop\r\nStopSignal=1\r\n", "ignoreterm;out:ready\\n;until:stop;exit:5",
            consoleLine("stop"), "exit code 5"},
#endif
        AskCase{"LinesAlone", "StopCommand=stop\r\n", "out:ready\\n;until:stop;exit:5", consoleLine("stop"), "exit code 5"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopTest, WithNeitherLinesNorSignalTheServerIsKilledAtOnce)
{
    start("", "");
    stopWithYes();
    EXPECT_EQ(frontEnd.console, starting(TestServer) + stopping(TestServer));
    expectStopped();
}

// The server's child lives on after the server has gone (a launcher's program still saving):
// nothing is killed before the wait runs out, then all of it is.
TEST_F(StopTest, TheWaitIsForTheWholeTreeAndItsEndKillsWhatIsLeft)
{
    start("StopCommand=stop\r\nStopWaitSeconds=5\r\n", "child;until:stop;exit");
    ASSERT_TRUE(mainThread->serveUntil([&] { return frontEnd.console.size() > starting(TestServer).size(); }, 5s));
    ASSERT_TRUE(serveUntilConsoleEndsWith("\n"));
    const auto child = static_cast<servertest::ProcessId>(std::stoul(frontEnd.console.substr(starting(TestServer).size())));
    stopWithYes();
    ASSERT_TRUE(servertest::eventually([&] { return servertest::processGone(server) || !servertest::processAlive(server); }));
    waitFor(4800ms);
    EXPECT_TRUE(servertest::processAlive(child));
    EXPECT_FALSE(frontEnd.console.ends_with(Done)) << frontEnd.console;
    waitFor(400ms);
    EXPECT_TRUE(frontEnd.console.ends_with(waiting(5) + consoleLine("Velmor did not end within 5 seconds: killed.") + Done))
        << frontEnd.console;
    expectStopped();
    EXPECT_TRUE(servertest::eventually([&] { return !servertest::processAlive(child); }));
}

TEST_F(StopTest, KillNowDuringTheWaitAsksNothingMore)
{
    start("StopCommand=stop\r\n", "ignoreterm;out:ready\\n");
    ASSERT_TRUE(serveUntilConsoleEndsWith("ready\n"));
    stopWithYes();
    waitFor(1s);
    logic->StopItemClick();
    EXPECT_EQ(frontEnd.questions.size(), 1u);
    EXPECT_TRUE(frontEnd.console.ends_with(waiting(30) + consoleLine("Velmor killed.") + Done)) << frontEnd.console;
    expectStopped();
}

TEST_F(StopTest, ClosingWaitsForTheStopAndASecondCloseKillsAtOnce)
{
    struct Case {
        const char* name;
        bool closeAgain;
    };
    for (const Case c : {Case{"the server ends", false}, Case{"closed again", true}}) {
        SCOPED_TRACE(c.name);
        start("StopCommand=stop\r\n", c.closeAgain ? "ignoreterm;out:ready\\n" : "out:ready\\n;until:stop;out:Saved.\\n;exit");
        ASSERT_TRUE(serveUntilConsoleEndsWith("ready\n"));
        frontEnd.answers = {TAnswer::Yes};
        frontEnd.closeRequests = 0;
        EXPECT_FALSE(logic->TryClose());
        EXPECT_EQ(frontEnd.questions.back(), "Do you want to exit and shut down Velmor?");
        EXPECT_TRUE(logic->Stopping());
        if (c.closeAgain) {
            EXPECT_TRUE(logic->TryClose());
            EXPECT_TRUE(frontEnd.console.ends_with(consoleLine("Velmor killed.") + Done));
        } else {
            ASSERT_TRUE(serveUntilConsoleEndsWith(consoleLine("Velmor stopped (exit code 0).") + Done));
            // The window is asked to close again, and goes without a question or more lines.
            EXPECT_EQ(frontEnd.closeRequests, 1);
            const std::string shown = frontEnd.console;
            const std::size_t asked = frontEnd.questions.size();
            EXPECT_TRUE(logic->TryClose());
            EXPECT_EQ(frontEnd.console, shown);
            EXPECT_EQ(frontEnd.questions.size(), asked);
        }
        expectStopped();
        logic.reset();
    }
}

TEST_F(StopTest, TheSessionsEndRunsTheStopWithoutAQuestion)
{
    start("StopCommand=stop\r\n", "until:stop;out:Saved.\\n;exit");
    int ended = 0;
    logic->SessionEnding([&] { ++ended; });
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(serveUntilConsoleEndsWith(consoleLine("Velmor stopped (exit code 0).") + Done));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(frontEnd.questions.empty());
    EXPECT_TRUE(frontEnd.console.find("Saved.") != std::string::npos);

    // Asked again during the wait, the session's end waits no more.
    useScript("ignoreterm");
    logic->StartItemClick();
    logic->SessionEnding([&] { ++ended; });
    logic->SessionEnding([&] { ended += 10; });
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(frontEnd.console.ends_with(consoleLine("Velmor killed.") + Done));
}

TEST_F(StopTest, AStopLineTypedByTheOperatorEndsTheServerWithoutARestart)
{
    start("RestartOnEnd=1\r\nStopCommand=stop\r\n", "until:stop;exit");
    frontEnd.entry = "stop";
    logic->SendButtonClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith(consoleLine("stop") + consoleLine("Velmor stopped (exit code 0).")))
        << frontEnd.console;
    EXPECT_FALSE(frontEnd.timerPending(TTimer::Restart));
    EXPECT_NE(frontEnd.serverEndedShown, true);
    expectStopped();
}

// The program's own notices begin on a line of their own.
TEST_F(StopTest, ANoticeAfterAnUnfinishedLineStartsANewLine)
{
    start("", "out:prompt> ;exit:2");
    ASSERT_TRUE(serveUntilConsoleEndsWith(consoleLine("Velmor ended by itself (exit code 2).")));
    EXPECT_EQ(frontEnd.console, starting(TestServer) + "prompt> " + consoleLine("") + consoleLine("Velmor ended by itself (exit code 2)."));
}

namespace {

// The Options dialog's fields: the stop's lines, the signal, the wait; then the arguments.
bool edit(window::TOptionsDialog& dialog, const std::string& lines, bool signal, const std::string& wait,
    const std::string& arguments)
{
    dialog.Groups.at(0).Fields.at(0).Value = lines;
    dialog.Groups.at(0).Fields.at(1).Value = signal ? "1" : "";
    dialog.Groups.at(0).Fields.at(2).Value = wait;
    dialog.Groups.at(1).Fields.at(0).Value = arguments;
    return true;
}

} // namespace

// A file of the old format stays as it was until the operator changes a value in the dialog; then
// only the keys of the values changed appear, and fewer lines remove the later keys.
TEST_F(LogicTest, TheServerOptionsAreWrittenOnlyOnceChanged)
{
    const std::string golden = goldenSettings("server-located.ini");
    writeSettings(golden);
    makeLogic();
    frontEnd.optionsEdits.push_back([](window::TOptionsDialog& dialog) {
        EXPECT_EQ(dialog.Groups.at(0).Fields.at(2).Value, "30");
        return true;  // OK without a change
    });
    logic->ServerOptionsItemClick();
    logic.reset();
    EXPECT_EQ(settingsText(), golden);

    makeLogic();
    frontEnd.optionsEdits.push_back([](auto& dialog) { return edit(dialog, "save-all\n\nstop\n", false, "30", ""); });
    logic->ServerOptionsItemClick();
    const std::string server = "[Server]\r\nExePath=/opt/velmor/velmor-server\r\n";
    std::string changed = golden;
    changed.replace(changed.find(server), server.size(), server + "StopCommand=save-all\r\nStopCommand2=stop\r\n");
    EXPECT_EQ(settingsText(), changed);

    frontEnd.optionsEdits.push_back([](auto& dialog) { return edit(dialog, "stop", true, "90", "-port 7777"); });
    logic->ServerOptionsItemClick();
    const std::string twoLines = "StopCommand=save-all\r\nStopCommand2=stop\r\n";
    changed.replace(changed.find(twoLines), twoLines.size(),
        "StopCommand=stop\r\nStopSignal=1\r\nStopWaitSeconds=90\r\nArguments=-port 7777\r\n");
    EXPECT_EQ(settingsText(), changed);
    EXPECT_TRUE(frontEnd.errors.empty());
}

struct RefusedCase {
    const char* name;
    std::string lines, wait, arguments;
    std::string refusal;  // how the box's text begins
};

void PrintTo(const RefusedCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class RefusedOptions : public LogicTest, public testing::WithParamInterface<RefusedCase> {};

// Refused in the dialog, which stays open; cancelled then, nothing is stored.
TEST_P(RefusedOptions, AreToldAndNothingIsStored)
{
    writeSettings("[Server]\r\nExePath=" + TestServer + "\r\n");
    makeLogic();
    const RefusedCase c = GetParam();
    frontEnd.optionsEdits.push_back([c](auto& dialog) { return edit(dialog, c.lines, false, c.wait, c.arguments); });
    frontEnd.optionsEdits.push_back([](auto&) { return false; });
    logic->ServerOptionsItemClick();
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_TRUE(frontEnd.errors[0].starts_with(c.refusal)) << frontEnd.errors[0];
    logic.reset();
    EXPECT_EQ(settingsText().find("Stop"), std::string::npos);
    EXPECT_EQ(settingsText().find("Arguments"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedOptions,
    testing::Values(RefusedCase{"WaitNoNumber", "stop", "abc", "", "The wait must be a whole number of seconds from 0 to 3600"},
        RefusedCase{"WaitTooLong", "stop", "3601", "", "The wait must be"},
        RefusedCase{"WaitNegative", "stop", "-1", "", "The wait must be"},
        RefusedCase{"LineEndingInABlank", "stop ", "30", "", "The settings file cannot hold the stop line \"stop \""}
#ifndef _WIN32
        , RefusedCase{"UnclosedQuote", "", "30", "-world \"my world", "The arguments cannot be used: "}
#endif
        ),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogicTest, AStoredWaitThatIsNoNumberIsToldAndTheDefaultHolds)
{
    writeSettings("[Server]\r\nStopWaitSeconds=soon\r\n");
    makeLogic();
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_EQ(frontEnd.errors[0],
        "The settings file's stop wait \"soon\" is no whole number of seconds from 0 to 3600: a stop waits 30 seconds instead.");
}
