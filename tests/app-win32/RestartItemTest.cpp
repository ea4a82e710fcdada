// Options > Restart Server When It Ends in the Windows main window: its check mark, and the wait
// after a server's own end, through the window's own messages.
#include "app-win32/CommandIds.h"
#include "app-win32/MainForm.h"
#include "FormTestSupport.h"
#include "MessageServing.h"
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using win32app::TMainForm;

class RestartItemTest : public ::testing::Test {
protected:
    RestartItemTest()
    {
        servertest::setServerScript("exit:3");
        Form = std::make_unique<TMainForm>(Settings().string());
    }
    ~RestartItemTest() override
    {
        Form.reset();
        MSG message;  // the quit message of the window's end
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    fs::path Settings() const { return Folder.SettingsPath(); }
    std::string SettingsBytes() const { return Folder.SettingsBytes(); }
    bool Checked() const
    {
        return ::GetMenuState(Form->MainMenu, IDM_RESTART_ON_END, MF_BYCOMMAND) & MF_CHECKED;
    }
    bool Enabled(UINT item) const { return !(::GetMenuState(Form->MainMenu, item, MF_BYCOMMAND) & MF_GRAYED); }
    std::wstring ConsoleText() const
    {
        const HWND view = Form->MainMemo->Handle();
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(view)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(::GetWindowTextW(view, text.data(), static_cast<int>(text.size()))));
        return text;
    }
    void Command(UINT id) { ::SendMessageW(Form->Window, WM_COMMAND, id, 0); }

    win32app::test::TSettingsFolder Folder{
        std::string("[Server]\r\nExePath=") + VELMOR_TEST_SERVER + "\r\nRestartOnEnd=1\r\n"};
    std::unique_ptr<TMainForm> Form;
};

TEST_F(RestartItemTest, TheCheckMarkShowsTheStoredChoiceAndTheItemStoresTheOperatorsOwn)
{
    EXPECT_TRUE(Checked());
    Command(IDM_RESTART_ON_END);
    EXPECT_FALSE(Checked());
    EXPECT_NE(SettingsBytes().find("\r\nRestartOnEnd=0\r\n"), std::string::npos);
}

TEST_F(RestartItemTest, DuringTheWaitTheTrayTellsItAndStopCancelsItWithoutAsking)
{
    const std::wstring waiting = L"Velmor ended by itself (exit code 3).\r\nRestarting Velmor in 10 seconds...\r\n";
    Command(IDM_START);
    win32app::test::serveUntil([&] { return ConsoleText().ends_with(waiting); });
    ASSERT_TRUE(ConsoleText().ends_with(waiting));
    EXPECT_EQ(Form->JvTrayIcon1->CurrentTooltip(), L"Velmor Wrapper \u2014 restarting");
    EXPECT_FALSE(Enabled(IDM_START));

    // Without a question: a box would hold this call until it is answered.
    Command(IDM_STOP);
    EXPECT_TRUE(ConsoleText().ends_with(waiting + L"Restart cancelled.\r\n"));
    EXPECT_EQ(Form->JvTrayIcon1->CurrentTooltip(), L"Velmor Wrapper \u2014 server ended");
    EXPECT_TRUE(Enabled(IDM_START));
    EXPECT_FALSE(Enabled(IDM_STOP));
}

} // namespace
