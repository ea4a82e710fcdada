// A stop that lets the server end by itself, in the Windows main window: the Stop item while the
// stop waits, and the session's end, which waits for the server through the window's messages.
#include "app-win32/CommandIds.h"
#include "app-win32/MainForm.h"
#include "FormTestSupport.h"
#include "MessageServing.h"
#include "ModalAnswer.h"
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace std::chrono_literals;
using win32app::TMainForm;

class ServerStopTest : public ::testing::Test {
protected:
    ~ServerStopTest() override
    {
        Form.reset();
        MSG message;  // the quit message of the window's end
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // The window on a settings file naming `server`, with the given lines of section "Server".
    void Open(const std::string& server, const std::string& options)
    {
        Folder.emplace("[Server]\r\nExePath=" + server + "\r\n" + options);
        Form = std::make_unique<TMainForm>(Folder->SettingsPath());
        Form->Show(SW_SHOWNORMAL);
    }

    void Command(UINT id) { ::SendMessageW(Form->Window, WM_COMMAND, id, 0); }
    bool Enabled(UINT item) const { return !(::GetMenuState(Form->MainMenu, item, MF_BYCOMMAND) & MF_GRAYED); }
    std::wstring Caption(UINT item) const
    {
        wchar_t caption[64] = {};
        ::GetMenuStringW(Form->MainMenu, item, caption, 64, MF_BYCOMMAND);
        return caption;
    }
    std::wstring ConsoleText() const
    {
        const HWND view = Form->MainMemo->Handle();
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(view)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(::GetWindowTextW(view, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    bool ConsoleShows(const std::wstring& text) const { return ConsoleText().find(text) != std::wstring::npos; }

    std::optional<win32app::test::TSettingsFolder> Folder;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(ServerStopTest, WhileTheStopWaitsTheStopItemKillsAtOnceAndSaysSo)
{
    // The test server never reads its input: the stop line changes nothing.
    servertest::setServerScript("");
    Open(VELMOR_TEST_SERVER, "StopCommand=stop\r\n");
    Command(IDM_START);
    int questions = 0;
    win32test::ModalAnswer yes(L"Confirm", [&](HWND) { ++questions; },
        [](HWND question) { ::SendMessageW(question, TDM_CLICK_BUTTON, IDYES, 0); });
    Command(IDM_STOP);
    EXPECT_TRUE(ConsoleText().ends_with(L"Waiting for Velmor to end (at most 30 seconds)...\r\n"));
    EXPECT_EQ(Caption(IDM_STOP), L"&Kill Server Now");
    EXPECT_TRUE(Enabled(IDM_STOP));
    EXPECT_FALSE(Enabled(IDM_START));

    Command(IDM_STOP);
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(ConsoleText().ends_with(L"Velmor killed.\r\nDone.\r\n")) << ConsoleText().size();
    EXPECT_EQ(Caption(IDM_STOP), L"S&top Server");
    EXPECT_FALSE(Enabled(IDM_STOP));
    EXPECT_TRUE(Enabled(IDM_START));
}

struct SessionEndCase {
    const char* name;
    // Typed before the session ends.
    const wchar_t* line;
    int waitSeconds;
    const wchar_t* end;
};

void PrintTo(const SessionEndCase& c, std::ostream* out)
{
    *out << c.name;
}

class SessionEndTest : public ServerStopTest, public ::testing::WithParamInterface<SessionEndCase> {};

// The system asks whether the session may end, then ends it: the program answers at once, and the
// server saves meanwhile, its output arriving, until it has ended or its wait has run out.
TEST_P(SessionEndTest, WaitsForTheServersStopWithinItsWait)
{
    const SessionEndCase& c = GetParam();
    // As the program, which has no console: the demo server gets a hidden one that it alone uses.
    ::FreeConsole();
    Open(VELMOR_DEMO_SERVER, "StopSignal=1\r\nStopWaitSeconds=" + std::to_string(c.waitSeconds) + "\r\n");
    Command(IDM_START);
    win32app::test::serveUntil([&] { return ConsoleShows(L"Server ready."); });
    if (*c.line) {
        ::SetWindowTextW(Form->SendEdit, c.line);
        Command(IDC_SEND_BUTTON);
        win32app::test::serveUntil([&] { return ConsoleShows(L"Hanging: "); });
    }

    EXPECT_EQ(::SendMessageW(Form->Window, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(ConsoleShows(L"Waiting for Velmor to end")) << "the stop did not begin";
    const auto ending = std::chrono::steady_clock::now();
    ::SendMessageW(Form->Window, WM_ENDSESSION, TRUE, 0);
    const auto took = std::chrono::steady_clock::now() - ending;
    EXPECT_TRUE(ConsoleText().ends_with(c.end)) << std::string(ConsoleText().begin(), ConsoleText().end());
    EXPECT_LT(took, std::chrono::seconds(c.waitSeconds) + 3s);
}

INSTANTIATE_TEST_SUITE_P(Servers, SessionEndTest,
    testing::Values(
        SessionEndCase{"SavingServer", L"", 20,
            L"Ctrl+C received: stopping the server.\r\nSaving world \"demo\"...\r\nSaved.\r\nServer stopped.\r\n"
            L"Velmor stopped (exit code 0).\r\nDone.\r\n"},
        SessionEndCase{"HangingServer", L"hang", 1, L"Velmor did not end within 1 second: killed.\r\nDone.\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
