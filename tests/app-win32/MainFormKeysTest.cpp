// The entry strip's keys in the Windows main window, with the test server behind it: messages go
// through the window's own loop, as the operator's keys do.
#include "app-win32/CommandIds.h"
#include "app-win32/MainForm.h"
#include "FormTestSupport.h"
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using win32app::TMainForm;

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The main window on a settings file that names the test server, which copies its input to a
// file; the server is started as the operator's File > Start Server would.
class MainFormKeysTest : public ::testing::Test {
protected:
    MainFormKeysTest()
    {
        servertest::setServerScript("copyin:" + Received().string());
        Form = std::make_unique<TMainForm>(Folder.SettingsPath());
        Form->Show(SW_SHOWNORMAL);
        ::SetForegroundWindow(Form->Window);
        serveWaitingMessages();
        ::SendMessageW(Form->Window, WM_COMMAND, IDM_START, 0);
    }
    ~MainFormKeysTest() override
    {
        // Stops the server and writes the settings. The quit message that the window's end posts
        // goes too, or it would end the next test's dialogs.
        Form.reset();
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    fs::path Received() const { return Folder.Path() / "received"; }

    void serveWaitingMessages()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            Form->Dispatch(message);
    }

    // A key pressed and released where the focus is, as the window's loop receives it.
    void press(WPARAM key)
    {
        const HWND focus = ::GetFocus();
        ::PostMessageW(focus, WM_KEYDOWN, key, 1);
        ::PostMessageW(focus, WM_KEYUP, key, 1u | (3u << 30));
        serveWaitingMessages();
    }

    // A modifier held down in this thread's key state, as the system has it while it is pressed.
    class HeldKey {
    public:
        explicit HeldKey(BYTE key) : Key(key) { set(true); }
        ~HeldKey() { set(false); }
        HeldKey(const HeldKey&) = delete;
        HeldKey& operator=(const HeldKey&) = delete;

    private:
        void set(bool down)
        {
            std::array<BYTE, 256> state{};
            ASSERT_TRUE(::GetKeyboardState(state.data()));
            state[Key] = down ? 0x80 : 0;
            EXPECT_TRUE(::SetKeyboardState(state.data()));
        }
        BYTE Key;
    };

    std::wstring entryText() const
    {
        std::array<wchar_t, 256> text{};
        ::GetWindowTextW(Form->SendEdit, text.data(), static_cast<int>(text.size()));
        return text.data();
    }

    bool sendIsDefaultButton() const
    {
        return (::SendMessageW(Form->SendButton, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
    }

    // Polls what the server has received, serving the window meanwhile.
    bool serverReceived(const std::string& bytes)
    {
        const auto limit = std::chrono::steady_clock::now() + 10s;
        while (readFile(Received()) != bytes) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            serveWaitingMessages();
        }
        return true;
    }

    win32app::test::TSettingsFolder Folder{std::string("[Server]\r\nExePath=") + VELMOR_TEST_SERVER + "\r\n"};
    std::unique_ptr<TMainForm> Form;
};

TEST_F(MainFormKeysTest, EnterOnTheFocusedSendButtonSendsEachTime)
{
    std::string sent;
    for (const char* line : {"first", "second", "third"}) {
        ::SetFocus(Form->SendEdit);
        ::SetWindowTextW(Form->SendEdit, std::wstring(line, line + std::char_traits<char>::length(line)).c_str());
        EXPECT_FALSE(sendIsDefaultButton()) << "with the focus in the entry, before " << line;
        press(VK_TAB);
        ASSERT_EQ(::GetFocus(), Form->SendButton) << line;
        EXPECT_TRUE(sendIsDefaultButton()) << "focused, before " << line;
        press(VK_RETURN);
        sent += std::string(line) + "\r\n";
        ASSERT_TRUE(serverReceived(sent)) << "the server received: " << readFile(Received());
        EXPECT_EQ(::GetFocus(), Form->SendEdit) << line;
        EXPECT_EQ(entryText(), L"") << line;
        EXPECT_FALSE(sendIsDefaultButton()) << "after sending " << line;
    }
    // Enter in the entry is the entry's own: it sends its line, not a default button's click.
    ::SetWindowTextW(Form->SendEdit, L"fourth");
    press(VK_RETURN);
    EXPECT_TRUE(serverReceived(sent + "fourth\r\n")) << "the server received: " << readFile(Received());
}

TEST_F(MainFormKeysTest, UpAndDownRecallLinesOnlyWithoutShiftOrCtrl)
{
    ::SetFocus(Form->SendEdit);
    ::SetWindowTextW(Form->SendEdit, L"status");
    press(VK_RETURN);
    ASSERT_TRUE(serverReceived("status\r\n"));
    for (const BYTE modifier : {VK_SHIFT, VK_CONTROL}) {
        const HeldKey held(modifier);
        press(VK_UP);
        EXPECT_EQ(entryText(), L"") << "Up with modifier " << int(modifier);
    }
    press(VK_UP);
    EXPECT_EQ(entryText(), L"status");
    {
        const HeldKey held(VK_SHIFT);
        press(VK_DOWN);
    }
    EXPECT_EQ(entryText(), L"status");
    press(VK_DOWN);
    EXPECT_EQ(entryText(), L"");
}

} // namespace
