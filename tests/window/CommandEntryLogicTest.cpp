// The command entry against a fake front end: what the server receives, the echo, the entry's
// text and focus, and the lines brought back.
#include "LogicFixture.h"

#include "platform/AnsiText.h"
#include "server/OutgoingQueue.h"
#include "server/VelmorController.h"

#include <fstream>
#include <iterator>

using namespace windowtest;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

TEST_F(LogicTest, ASentLineReachesTheServerAndIsEchoedThenTheEntryIsEmptyAndFocused)
{
    const auto received = folder / "received";
    storeServerPath(TestServer);
    useScript("copyin:" + received.string());
    makeLogic().StartItemClick();
    for (const std::string typed : {" status ", "say h\u00e9", ""}) {
        frontEnd.entry = typed;
        logic->SendButtonClick();
        EXPECT_EQ(frontEnd.entry, "");
    }
    EXPECT_EQ(frontEnd.entryFocused, 3);
    const std::string echoed = consoleLine(" status ") + consoleLine("say h\u00e9") + consoleLine("");
    EXPECT_EQ(frontEnd.console, starting(TestServer) + echoed);
    // In the system's 8-bit text: on Windows, the ANSI code page.
    const std::string expected = platform::ansiFromUtf8(echoed);
    EXPECT_TRUE(mainThread->serveUntil([&] { return fileText(received) == expected; }, 5s)) << fileText(received);
}

// Esperanto's letters are in no Windows code page, the runic letter in none at all; only UTF-8
// carries them, as it does on Linux. A line that the server's text cannot carry is refused whole,
// naming those characters once each, rather than sent with stand-ins.
TEST_F(LogicTest, ALineIsSentOnlyWhenTheSystemsTextCarriesEveryCharacter)
{
    const auto received = folder / "received";
    storeServerPath(TestServer);
    useScript("copyin:" + received.string());
    makeLogic().StartItemClick();
    const std::string console = frontEnd.console;
    const std::string typed = "say \u0108apo \u0109u \u16a0 \u0108";
    frontEnd.entry = typed;
    logic->Guarded([&] { logic->SendButtonClick(); });
    std::string expected = consoleLine(typed);
#ifdef _WIN32
    if (platform::exactAnsiFromUtf8("\u16a0"))
        GTEST_SKIP() << "this system's code page is UTF-8";
    EXPECT_EQ(frontEnd.errors, std::vector<std::string>{"The line was not sent: the system's code page cannot carry "
                                                        "\"\u0108\", \"\u0109\", \"\u16a0\""});
    EXPECT_EQ(frontEnd.entry, typed);
    EXPECT_EQ(frontEnd.console, console);
    // Nothing of it reached the server: the next line arrives alone.
    frontEnd.entry = "status";
    logic->SendButtonClick();
    expected = consoleLine("status");
#endif
    EXPECT_TRUE(mainThread->serveUntil([&] { return fileText(received) == expected; }, 5s)) << fileText(received);
}

// Before any start, after a stop, after the server's own end and while a restart waits, nothing
// reads the line: it is neither echoed nor lost, and each attempt is told.
TEST_F(LogicTest, ALineThatNoServerReadsStaysInTheEntryAndIsToldEachTime)
{
    const std::string notSent = consoleLine("Velmor is not running: the line was not sent.");
    const auto sendRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        frontEnd.console.clear();
        frontEnd.entry = "help";
        logic->SendButtonClick();
        EXPECT_EQ(frontEnd.entry, "help");
        EXPECT_EQ(frontEnd.console, notSent);
    };
    writeSettings("[Server]\r\nExePath=" + TestServer + "\r\nRestartOnEnd=1\r\n");
    makeLogic();
    sendRefused("before any start");
    logic->RecallOlderLine();
    EXPECT_EQ(frontEnd.entry, "help");  // nothing remembered

    useScript("");
    logic->StartItemClick();
    frontEnd.answers = {window::TAnswer::Yes};
    logic->StopItemClick();
    sendRefused("after a stop");

    useScript("exit:3");
    logic->StartItemClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith(consoleLine("Restarting Velmor in 10 seconds...")));
    sendRefused("while a restart waits");
    logic->RestartItemClick();
    sendRefused("after the server's own end");
}

TEST_F(LogicTest, ALineTheQueueRefusesIsToldAndStaysInTheEntry)
{
    storeServerPath(TestServer);
    makeLogic().StartItemClick();
    const std::string console = frontEnd.console;
    frontEnd.entry = std::string(server::TOutgoingQueue::Limit + 1, 'x');
    logic->Guarded([&] { logic->SendButtonClick(); });
    EXPECT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_EQ(frontEnd.entry.size(), server::TOutgoingQueue::Limit + 1);
    EXPECT_EQ(frontEnd.console, console);
    EXPECT_EQ(frontEnd.entryFocused, 0);
    logic->RecallOlderLine();  // nothing was sent, so nothing comes back
    EXPECT_EQ(frontEnd.entry.size(), server::TOutgoingQueue::Limit + 1);
}

TEST_F(LogicTest, UpAndDownWalkTheSentLinesAndBringTheDraftBack)
{
    storeServerPath(TestServer);
    makeLogic().StartItemClick();
    for (const std::string typed : {"first", "second"}) {
        frontEnd.entry = typed;
        logic->SendButtonClick();
    }
    frontEnd.entry = "draft";
    logic->RecallOlderLine();
    EXPECT_EQ(frontEnd.entry, "second");
    logic->RecallOlderLine();
    EXPECT_EQ(frontEnd.entry, "first");
    logic->RecallOlderLine();
    EXPECT_EQ(frontEnd.entry, "first");
    logic->RecallNewerLine();
    logic->RecallNewerLine();
    EXPECT_EQ(frontEnd.entry, "draft");
    logic->RecallNewerLine();
    EXPECT_EQ(frontEnd.entry, "draft");
}
