// The File menu, the server's location and closing, against a fake front end and the test server.
#include "LogicFixture.h"

#include "platform/AnsiText.h"
#include "platform/SystemError.h"
#include "window/MainWindowLogicProbe.h"

#include <fstream>
#include <ostream>
#include <sys/stat.h>
#ifdef _WIN32
#include <windows.h>
#endif

using namespace windowtest;
using window::TAnswer;
using window::TMenuItem;

TEST_F(LogicTest, StartShowsTheServersStreamsAndStopAsksFirst)
{
    storeServerPath(TestServer);
    useScript("out:hello\\n;err:bad\\n;sleep:200;nul");
    makeLogic().StartItemClick();
    EXPECT_EQ(frontEnd.fileDialogsShown, 0);
    EXPECT_TRUE(frontEnd.MenuShowsRunning());
    EXPECT_EQ(frontEnd.serverEndedShown, false);
    // A NUL byte is left out, the rest of its chunk shows.
    ASSERT_TRUE(serveUntilConsoleEndsWith("ab"));
    EXPECT_EQ(frontEnd.console, starting(TestServer) + "hello\nERROR: bad\nab");
    EXPECT_TRUE(frontEnd.items[TMenuItem::Copy]);

    logic->StopItemClick();
    EXPECT_EQ(frontEnd.questions, std::vector<std::string>{"Are you sure you want to shut down Velmor?"});
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));  // No, the default answer here, changes nothing
    EXPECT_TRUE(frontEnd.MenuShowsRunning());

    frontEnd.answers = {TAnswer::Yes};
    logic->StopItemClick();
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_TRUE(frontEnd.console.ends_with("ab" + stopping(TestServer)));
}

TEST_F(LogicTest, AServerEndingByItselfIsToldAfterItsLastOutputAndTheWindowShowsItStopped)
{
    storeServerPath(TestServer);
    useScript("out:last words\\n;exit:3");
    makeLogic().StartItemClick();
    const std::string ended = consoleLine("Velmor ended by itself (exit code 3).");
    ASSERT_TRUE(serveUntilConsoleEndsWith(ended));
    EXPECT_EQ(frontEnd.console, starting(TestServer) + "last words\n" + ended);
    EXPECT_EQ(frontEnd.serverEndedShown, true);
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));

    // Closing asks nothing, and the next start clears the tray's notice.
    EXPECT_TRUE(logic->FormCloseQuery());
    EXPECT_TRUE(frontEnd.questions.empty());
    useScript("");
    logic->StartItemClick();
    EXPECT_EQ(frontEnd.serverEndedShown, false);
}

struct StoredPathCase {
    const char* name;
    std::string stored;  // written to the settings unless empty
};

void PrintTo(const StoredPathCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class LogicStartWithoutAServer : public LogicTest, public testing::WithParamInterface<StoredPathCase> {};

TEST_P(LogicStartWithoutAServer, LocatesItUntilAFileIsChosenAndStoresIt)
{
    if (!GetParam().stored.empty())
        storeServerPath(GetParam().stored);
    // A chosen path that names no file is asked for again.
    frontEnd.files = {"/nonexistent/other", TestServer};
    makeLogic().StartItemClick();
    EXPECT_EQ(frontEnd.fileDialogsShown, 2);
    ASSERT_TRUE(window::TMainWindowLogicProbe::HasRun(*logic));
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_NE(settingsText().find("[Server]\r\nExePath=" + TestServer + "\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Stored, LogicStartWithoutAServer,
    testing::Values(StoredPathCase{"Nothing", ""}, StoredPathCase{"AFolder", "/tmp"},
        StoredPathCase{"ADeletedFile", "/nonexistent/velmor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogicTest, CancellingTheLocateDialogChangesNothing)
{
    makeLogic().StartItemClick();
    EXPECT_EQ(frontEnd.fileDialogsShown, 1);
    EXPECT_FALSE(window::TMainWindowLogicProbe::HasRun(*logic));
    EXPECT_EQ(frontEnd.console, "");
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    logic->VelmorLocationItemClick();
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

struct PathCase {
    const char* name;
    std::string fileName;
    bool storable;
};

void PrintTo(const PathCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class LogicChosenPath : public LogicTest, public testing::WithParamInterface<PathCase> {};

TEST_P(LogicChosenPath, ThatTheSettingsCannotHoldIsRefusedAndAskedAgain)
{
    const std::string chosen = copyOfTestServer(GetParam().fileName);
    frontEnd.files = {chosen, TestServer};
    makeLogic().StartItemClick();
    const std::string started = GetParam().storable ? chosen : TestServer;
    EXPECT_EQ(frontEnd.fileDialogsShown, GetParam().storable ? 1 : 2);
    ASSERT_EQ(frontEnd.errors.size(), GetParam().storable ? 0u : 1u);
    if (!GetParam().storable) {
        EXPECT_TRUE(frontEnd.errors[0].starts_with("The settings file cannot hold the path \"" + chosen + "\""));
    }
    EXPECT_TRUE(frontEnd.console.starts_with(starting(started)));
    // The file holds the system's 8-bit text.
    const std::string stored = "[Server]\r\nExePath=" + platform::ansiFromUtf8(started) + "\r\n\r\n";
    EXPECT_NE(settingsText().find(stored), std::string::npos);

    // The Location command refuses it the same way, and stores nothing then.
    frontEnd.files = {chosen};
    frontEnd.errors.clear();
    logic->VelmorLocationItemClick();
    EXPECT_EQ(frontEnd.errors.size(), GetParam().storable ? 0u : 1u);
    EXPECT_NE(settingsText().find(stored), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Names, LogicChosenPath,
    testing::Values(PathCase{"ABlankInside", "velmor server", true},
        PathCase{"NonAsciiLetters", "v\u00e9lmor s\u00e9rver", true},
        PathCase{"ALeadingBlank", " velmor", true}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// Windows' file names hold no double quote, control character or trailing blank; what its settings
// file cannot hold is a letter outside the ANSI code page (no code page has the runic letter).
INSTANTIATE_TEST_SUITE_P(WindowsNames, LogicChosenPath,
    testing::Values(PathCase{"SingleQuotes", "'velmor' server", true},
        PathCase{"ALetterOutsideTheCodePage", "velmor \u16a0", false}),
    [](const auto& info) { return std::string(info.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(PosixNames, LogicChosenPath,
    testing::Values(PathCase{"Quotes", "\"velmor\" 'server'", true},
        PathCase{"ATrailingBlank", "velmor server ", false},
        PathCase{"ATrailingTab", "velmor\t", false},
        PathCase{"ALineBreak", "velmor\n[Window]", false},
        PathCase{"ACarriageReturn", "velmor\rserver", false}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

#ifdef _WIN32
TEST_F(LogicTest, AStoredPathIsReadInTheAnsiCodePageAndAnnouncedWithItsLetters)
{
    const std::string path = copyOfTestServer("velmor\u00e9");
    // As the operator's editor writes it: "é" is one byte there.
    storeServerPath(platform::ansiFromUtf8(path));
    makeLogic().StartItemClick();
    EXPECT_EQ(frontEnd.console, starting(path));
}
#else
TEST_F(LogicTest, AStoredPathThatIsNoUtf8IsToldAndTheFileIsLeftAsItIs)
{
    // As an editor writing Latin-1 leaves it: the "é" is the one byte E9, which is no UTF-8.
    storeServerPath(copyOfTestServer("velmor\xe9"));
    const std::string before = settingsText();
    makeLogic();
    const std::string reason = "The file holds bytes that are not UTF-8 text, so it is not a settings file";
    EXPECT_EQ(frontEnd.errors, std::vector<std::string>{"Cannot open file \"" + settingsPath() + "\". " + reason});
    logic = nullptr;
    ASSERT_EQ(frontEnd.errors.size(), 2u);
    EXPECT_EQ(frontEnd.errors[1], "Cannot create file \"" + settingsPath() + "\". The existing file could not be read ("
            + reason + "), so it is left as it is");
    EXPECT_EQ(settingsText(), before);
}
#endif

TEST_F(LogicTest, AFailedLaunchIsReportedAndLeavesTheServerStopped)
{
    const std::string notExecutable = (folder / "server.txt").string();
    std::ofstream(notExecutable) << "text\n";
    storeServerPath(notExecutable);
    makeLogic();
    logic->Guarded([&] { logic->StartItemClick(); });
#ifdef _WIN32
    // The system's text comes in its language; it names the file where it says "%1".
    const std::string reason = platform::systemErrorText(ERROR_BAD_EXE_FORMAT, notExecutable);
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_EQ(frontEnd.errors[0].find("%1"), std::string::npos) << frontEnd.errors[0];
#else
    const std::string reason = "Permission denied";
#endif
    EXPECT_EQ(frontEnd.errors, std::vector<std::string>{"Cannot start \"" + notExecutable + "\": " + reason});
    EXPECT_FALSE(frontEnd.MenuShowsRunning());
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
}

TEST_F(LogicTest, ClosingAsksOnlyWhileTheServerRunsAndStopsIt)
{
    makeLogic();
    EXPECT_TRUE(logic->FormCloseQuery());
    EXPECT_TRUE(frontEnd.questions.empty());

    logic = nullptr;
    storeServerPath(TestServer);
    makeLogic().StartItemClick();
    EXPECT_FALSE(logic->FormCloseQuery());
    EXPECT_EQ(frontEnd.questions, std::vector<std::string>{"Do you want to exit and shut down Velmor?"});
    EXPECT_TRUE(window::TMainWindowLogicProbe::ServerRunning(*logic));

    frontEnd.answers = {TAnswer::Yes};
    ASSERT_TRUE(logic->FormCloseQuery());
    logic->FormClose();
    EXPECT_FALSE(window::TMainWindowLogicProbe::ServerRunning(*logic));
    EXPECT_TRUE(frontEnd.console.ends_with(stopping(TestServer)));

    logic->ExitItemClick();
    EXPECT_EQ(frontEnd.closeRequests, 1);
}

TEST_F(LogicTest, AServerThatReadsNoInputIsToldOnceAfterTheHandOver)
{
    storeServerPath(TestServer);
    makeLogic().StartItemClick();
    // More than the pipe takes: the rest waits in the queue, and the server reads none of it.
    frontEnd.entry = std::string(200000, 'x');
    logic->SendButtonClick();
    ASSERT_TRUE(mainThread->serveUntil([&] { return !frontEnd.laterErrors.empty(); }, 10s));
    EXPECT_TRUE(frontEnd.errors.empty());
    ASSERT_EQ(frontEnd.laterErrors.size(), 1u);
    EXPECT_TRUE(frontEnd.laterErrors[0].starts_with("The server is not reading its input: "));
    EXPECT_TRUE(frontEnd.laterErrors[0].ends_with(" bytes are waiting."));
}

TEST_F(LogicTest, EditMenuCopiesAndClearsTheConsole)
{
    makeLogic().AppendText("line\r\n");
    EXPECT_TRUE(frontEnd.items[TMenuItem::Copy]);
    logic->CopyItemClick();
    EXPECT_EQ(frontEnd.clipboard, "line\r\n");
    logic->ClearItemClick();
    EXPECT_EQ(frontEnd.console, "");
    EXPECT_FALSE(frontEnd.items[TMenuItem::Copy]);
}

TEST_F(LogicTest, SettingsAreWrittenWhenTheLogicGoesAndAnUnreadableFileIsTold)
{
    makeLogic();
    logic = nullptr;
    EXPECT_EQ(settingsText(), "[Window]\r\nFontName=Courier New\r\nFontSize=8\r\nFontStyle=[]\r\n\r\n");
    EXPECT_TRUE(frontEnd.errors.empty());

#ifndef _WIN32
    // A FIFO in the file's place cannot be read as a file; Windows' unreadable files are the
    // settings tests' own.
    std::filesystem::remove(settingsPath());
    ASSERT_EQ(::mkfifo(settingsPath().c_str(), 0600), 0);
    makeLogic();
    ASSERT_EQ(frontEnd.errors.size(), 1u);
    EXPECT_TRUE(frontEnd.errors[0].starts_with("Cannot open file \"" + settingsPath() + "\""));
#endif
}
