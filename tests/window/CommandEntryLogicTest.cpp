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

TEST_F(LogicTest, WithoutAServerALineLeavesNoTraceButTheEntryIsEmptied)
{
    makeLogic();
    frontEnd.entry = "help";
    logic->SendButtonClick();
    EXPECT_EQ(frontEnd.entry, "");
    EXPECT_EQ(frontEnd.entryFocused, 1);
    EXPECT_EQ(frontEnd.console, "");
    logic->RecallOlderLine();
    EXPECT_EQ(frontEnd.entry, "");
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
