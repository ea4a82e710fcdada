// Options > Keep a Log File and File > Save Console As, against a fake front end and the test server.
#include "LogicFixture.h"

#include "window/ConsoleSave.h"

#include <fstream>
#include <iterator>
#include <random>

using namespace windowtest;
using window::TAnswer;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class ConsoleLogTest : public LogicTest {
protected:
    std::filesystem::path logs() const { return folder / "logs"; }
    std::vector<std::filesystem::path> logFiles() const
    {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(logs()))
            for (const auto& entry : std::filesystem::directory_iterator(logs()))
                files.push_back(entry.path());
        // In the order of the runs: a second run within the same second is "...-2.log".
        std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
            return std::pair(a.native().size(), a) < std::pair(b.native().size(), b);
        });
        return files;
    }
    void stopServer()
    {
        frontEnd.answers = {TAnswer::Yes};
        logic->StopItemClick();
    }
    // Ends the logic, which writes what its log still holds and closes the file.
    void closeLogic()
    {
        mainThread->close();
        logic.reset();
    }
};

} // namespace

TEST_F(ConsoleLogTest, AnUntouchedItemKeepsNoLogAndLeavesTheSettingsFileAsItWas)
{
    // The file as the program writes it without the item.
    storeServerPath(TestServer);
    makeLogic();
    closeLogic();
    const std::string golden = settingsText();

    mainThread = std::make_shared<platform::ServedMainThread>();
    useScript("out:hello\\n");
    makeLogic().StartItemClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith("hello\n"));
    stopServer();
    EXPECT_EQ(frontEnd.keepLogChecked, false);
    closeLogic();
    EXPECT_FALSE(std::filesystem::exists(logs()));
    EXPECT_EQ(settingsText(), golden);
}

TEST_F(ConsoleLogTest, EachRunsFileHoldsExactlyWhatTheConsoleReceived)
{
    storeServerPath(TestServer);
#ifdef _WIN32
    useScript("out:caf;sleep:100;out:e\\r\\n;nul;err:bad\\r\\n;exit:3");
#else
    // An "é" split over two chunks, and a NUL that the console leaves out.
    useScript("out:caf\xc3;sleep:100;out:\xa9\\n;nul;err:bad\\n;exit:3");
#endif
    makeLogic().KeepLogItemClick();
    EXPECT_EQ(frontEnd.keepLogChecked, true);
    EXPECT_NE(settingsText().find("KeepLog=1"), std::string::npos);
    logic->StartItemClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith(consoleLine("Velmor ended by itself (exit code 3).")));
    stopServer();
    const std::string firstRun = frontEnd.console;

    // A second run in the same second gets a file of its own.
    useScript("out:second\\n");
    logic->StartItemClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith("second\n"));
    stopServer();
    closeLogic();

    const auto files = logFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(fileText(files[0]), firstRun);
    EXPECT_EQ(fileText(files[1]), frontEnd.console.substr(firstRun.size()));
    EXPECT_TRUE(frontEnd.errors.empty());
}

TEST_F(ConsoleLogTest, UncheckingTheItemEndsTheRunningLogAndTheNextRunHasNone)
{
    storeServerPath(TestServer);
    useScript("out:one\\n;sleep:300;out:two\\n");
    makeLogic().KeepLogItemClick();
    logic->StartItemClick();
    ASSERT_TRUE(serveUntilConsoleEndsWith("one\n"));
    logic->KeepLogItemClick();
    EXPECT_EQ(frontEnd.keepLogChecked, false);
    EXPECT_NE(settingsText().find("KeepLog=0"), std::string::npos);
    ASSERT_TRUE(serveUntilConsoleEndsWith("two\n"));
    stopServer();
    logic->StartItemClick();
    stopServer();
    closeLogic();
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fileText(files[0]), starting(TestServer) + "one\n");
}

TEST_F(ConsoleLogTest, AStoredValueOtherThanOneReadsAsOff)
{
    for (const char* value : {"", "0", "yes", "01", "2"}) {
        writeSettings(std::string("[Server]\r\nKeepLog=") + value + "\r\n");
        makeLogic();
        EXPECT_EQ(frontEnd.keepLogChecked, false) << '"' << value << '"';
    }
}

TEST_F(ConsoleLogTest, SaveConsoleAsWritesTheTranscriptAsItStoodAtTheClick)
{
    makeLogic().AppendText("first line\n");
    const std::filesystem::path saved = folder / "saved.log";
    frontEnd.saveFile = saved.string();
    logic->SaveConsoleAsItemClick();
    // Neither new text nor Clear reaches the file being written.
    logic->AppendText("later\n");
    logic->ClearItemClick();
    ASSERT_TRUE(mainThread->serveUntil([&] { return !logic->SavingConsole(); }, 5s));
    EXPECT_EQ(fileText(saved), "first line\n");
    EXPECT_TRUE(frontEnd.errors.empty());
    ASSERT_EQ(frontEnd.offeredSaveNames.size(), 1u);
    EXPECT_EQ(frontEnd.offeredSaveNames[0],
        window::TConsoleSave::DefaultFileName(std::chrono::system_clock::now()));

    // Cancelled, nothing is written.
    logic->SaveConsoleAsItemClick();
    EXPECT_FALSE(logic->SavingConsole());
}

TEST_F(ConsoleLogTest, ASaveThatFailsIsToldInTheErrorBoxWithTheAction)
{
    makeLogic().AppendText("text\n");
    frontEnd.saveFile = (folder / "no such folder" / "saved.log").string();
    logic->SaveConsoleAsItemClick();
    ASSERT_TRUE(mainThread->serveUntil([&] { return !frontEnd.errors.empty(); }, 5s));
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_TRUE(frontEnd.errors[0].starts_with("Cannot save the console: ")) << frontEnd.errors[0];
}

TEST(ConsoleLogNames, FilesAreNamedByTheLocalStartTime)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 17;
    local.tm_hour = 15;
    local.tm_min = 30;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    const auto start = std::chrono::system_clock::from_time_t(std::mktime(&local));
    EXPECT_EQ(window::TConsoleLog::FileName(start), "Velmor-2026-12-17-153000.log");
    EXPECT_EQ(window::TConsoleSave::DefaultFileName(start), "Velmor-2026-12-17.log");
}

TEST(ConsoleLogBound, TextPastWhatMayWaitForTheDiskEndsTheLogInsteadOfGrowingWithoutBound)
{
    const auto folder = std::filesystem::temp_directory_path() / ("console-log-bound-" + std::to_string(std::random_device()()));
    auto mainThread = std::make_shared<platform::ServedMainThread>();
    std::vector<std::string> failures;
    {
        window::TConsoleLog log(folder.string(), window::TConsoleLog::Clock::now(), mainThread,
            [&](const std::string& reason) { failures.push_back(reason); });
        log.Append("kept\n");
        log.Append(std::string(window::TConsoleLog::MaxWaiting + 1, 'x'));
        log.Append("dropped\n");
        mainThread->serveUntil([&] { return !failures.empty(); }, 5s);
    }
    mainThread->close();
    EXPECT_EQ(failures, std::vector<std::string>{"the disk does not keep up with the server's output"});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
