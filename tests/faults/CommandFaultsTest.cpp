// The window's commands under a system that refuses a call on the way: a write to the server's
// input, the making of the run's threads, memory. Each box names what failed and why in words,
// and nothing is left behind: no server, no echo of a line that was not sent.
#include "LogicFixture.h"
#include "ProcessProbe.h"
#include "tests/faults/FaultInjection.h"

#include "window/MainWindowLogicProbe.h"
#include "window/ProgramTexts.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>

using namespace windowtest;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class CommandFaults : public LogicTest {
protected:
    void SetUp() override
    {
        storeServerPath(TestServer);
        makeLogic();
    }

    void startItem()
    {
        logic->Guarded([this] { logic->StartItemClick(); });
    }
    void send(const std::string& line)
    {
        frontEnd.entry = line;
        sendButtonClick();
    }
    void sendButtonClick()
    {
        logic->Guarded([this] { logic->SendButtonClick(); });
    }

    // The error boxes as the operator reads them: those shown at once, then those shown later.
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> shown;
        for (const auto* list : {&frontEnd.errors, &frontEnd.laterErrors})
            for (const std::string& message : *list)
                shown.push_back(window::ErrorBoxText(message));
        return shown;
    }

    static bool noChildrenLeft() { return servertest::childProcesses().empty(); }
};

} // namespace

// The server takes none of its input for a moment, so that the writer waits with part of a long
// line still queued; the write after that fails. The server would end with its input.
TEST_F(CommandFaults, AFailedWriteIsToldOnceAndEveryLaterLineIsRefusedAndKept)
{
    useScript("sleep:1000;copyin:" + (folder / "received").string() + ";exit");
    startItem();
    const std::string longLine(100 * 1024, 'x');
    send(longLine);
    const std::string console = frontEnd.console;
    ASSERT_TRUE(console == starting(TestServer) + consoleLine(longLine));
    {
        faults::TScopedFault refused("write", EIO);
        const bool told = mainThread->serveUntil([&] { return !frontEnd.laterErrors.empty(); }, 10s);
        ASSERT_EQ(faults::Failed("write"), 1) << "the writer never wrote again";
        EXPECT_TRUE(told);
    }
    const std::vector<std::string> told{"Cannot send to Velmor: Input/output error."};
    ASSERT_EQ(boxes(), told);

    for (const std::string line : {"status", "say still there"}) {
        send(line);
        EXPECT_EQ(frontEnd.entry, line) << "the refused line stays in the entry";
        EXPECT_EQ(frontEnd.errors.back(), frontEnd.laterErrors.front());
    }
    EXPECT_EQ(frontEnd.errors.size(), 2u);
    mainThread->serveUntil([] { return false; }, 500ms);
    EXPECT_EQ(frontEnd.laterErrors.size(), 1u) << "the failure is told once";
    // Nothing is echoed that was not queued, and the server's input stays open: it does not end.
    EXPECT_TRUE(frontEnd.console == console) << frontEnd.console.substr(console.size());
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
}

struct StartFault {
    const char* name;
    const char* function;
    int error;
    const char* reason;

    friend std::ostream& operator<<(std::ostream& out, const StartFault& fault) { return out << fault.name; }
};

class StartFaults : public CommandFaults, public testing::WithParamInterface<StartFault> {};

// The pump's and the writer's threads and their wake-up signals are made before the server.
TEST_P(StartFaults, AStartThatFailsSaysWhyInWordsAndLeavesNothingRunning)
{
    {
        faults::TScopedThreadFault refused(GetParam().function, GetParam().error);
        startItem();
        EXPECT_EQ(faults::Failed(GetParam().function), 1);
    }
    EXPECT_EQ(boxes(), std::vector<std::string>{"Cannot start \"" + TestServer + "\": " + GetParam().reason + "."});
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_TRUE(servertest::eventually(noChildrenLeft));
    // Nothing of it is in the way of the next start.
    startItem();
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
}

INSTANTIATE_TEST_SUITE_P(Refusals, StartFaults,
    testing::Values(StartFault{"ThreadCreation", "pthread_create", EAGAIN,
                        "too many processes (Resource temporarily unavailable)"},
        StartFault{"WakeUpSignal", "eventfd", EMFILE, "Too many open files"},
        StartFault{"Fork", "fork", EAGAIN, "too many processes (Resource temporarily unavailable)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Memory running short at any of the allocations a command makes: the box names the command and
// says "not enough memory", and the window is as it was before the command or after it.
class MemoryFaults : public CommandFaults, public testing::WithParamInterface<int> {
protected:
    // How many allocations `command` makes on this thread when none fails.
    long allocationsOf(const std::function<void()>& command)
    {
        {
            // Armed far beyond any call, only to count from here.
            faults::TScopedThreadFault counting("operator new", ENOMEM, 1L << 40);
            command();
            return faults::Calls("operator new");
        }
    }
    // Runs `command` with the allocation at GetParam() percent of `total` failing.
    void withFailingAllocation(long total, const std::function<void()>& command)
    {
        const long nth = std::max(1L, total * GetParam() / 100);
        faults::TScopedThreadFault refused("operator new", ENOMEM, nth);
        command();
        EXPECT_EQ(faults::Failed("operator new"), 1) << "allocation " << nth << " of " << total;
    }
};

TEST_P(MemoryFaults, AStartShortOfMemory)
{
    const long total = allocationsOf([this] { startItem(); });
    frontEnd.answers = {window::TAnswer::Yes};
    logic->StopItemClick();
    ASSERT_TRUE(frontEnd.errors.empty());
    withFailingAllocation(total, [this] { startItem(); });
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    static const std::regex named("Cannot start (Velmor|\"" + TestServer + "\"): not enough memory\\.");
    EXPECT_TRUE(std::regex_match(boxes().front(), named)) << boxes().front();
    // Either the start is undone or, past it, the server runs as after any start.
    if (!frontEnd.MenuShowsRunning()) {
        EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
        EXPECT_TRUE(servertest::eventually(noChildrenLeft));
    }
}

TEST_P(MemoryFaults, ASendShortOfMemory)
{
    const auto received = folder / "received";
    useScript("copyin:" + received.string());
    startItem();
    const std::string first(100, 'a');
    const std::string second(100, 'b');
    frontEnd.entry = first;
    const long total = allocationsOf([this] { sendButtonClick(); });
    const std::string console = frontEnd.console;
    frontEnd.entry = second;
    withFailingAllocation(total, [this] { sendButtonClick(); });
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    if (frontEnd.entry == second) {
        // Refused before it was queued: kept, not echoed, not sent.
        EXPECT_EQ(boxes().front(), "Cannot send to Velmor: not enough memory.");
        EXPECT_EQ(frontEnd.console, console);
        send(first);
        EXPECT_TRUE(mainThread->serveUntil([&] { return fileText(received) == consoleLine(first) + consoleLine(first); }, 5s));
    } else {
        // Queued, and so sent: the entry is empty whatever failed after that, so it goes once.
        EXPECT_EQ(frontEnd.entry, "");
        EXPECT_EQ(boxes().front(), "Cannot show the line sent to Velmor: not enough memory.");
        EXPECT_TRUE(mainThread->serveUntil([&] { return fileText(received) == consoleLine(first) + consoleLine(second); }, 5s));
    }
}

INSTANTIATE_TEST_SUITE_P(AtAllocation, MemoryFaults, testing::Values(0, 25, 50, 75, 99),
    [](const auto& info) { return "Percent" + std::to_string(info.param); });
