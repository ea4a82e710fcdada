// Options > Server Options... in the Windows main window: the dialog as the operator's keys reach
// it through its own loop, and what OK writes to the settings file.
#include "app-win32/CommandIds.h"
#include "app-win32/MainForm.h"
#include "FormTestSupport.h"
#include "ModalAnswer.h"
#include "ServerTestSupport.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using win32app::test::TSettingsFolder;
using win32app::test::TStartedForm;
using win32test::ModalSteps;

void postKey(WPARAM key)
{
    const HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 1u | (3u << 30));
}

void postText(const std::wstring& text)
{
    for (const wchar_t c : text)
        ::PostMessageW(::GetFocus(), WM_CHAR, c, 1);
}

// Alt and the letter, as the system posts them.
void postAccessKey(wchar_t letter)
{
    ::PostMessageW(::GetFocus(), WM_SYSCHAR, letter, 1 | (1 << 29));
}

std::wstring textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring classOf(HWND window)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    return name;
}

BOOL CALLBACK findErrorBox(HWND window, LPARAM found)
{
    if (classOf(window) == L"#32770" && textOf(window) == L"VelmorWrapper" && ::IsWindowVisible(window)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// The error box: a dialog of the system's captioned with the program's name (as the main window is too).
HWND errorBox()
{
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), findErrorBox, reinterpret_cast<LPARAM>(&found));
    return found;
}

class ServerOptionsDialogTest : public ::testing::Test {
protected:
    std::string Settings() const { return Folder.SettingsBytes(); }
    void OpenDialog() { ::SendMessageW(Started.Form().Window, WM_COMMAND, IDM_SERVER_OPTIONS, 0); }

    TSettingsFolder Folder{std::string("[Server]\r\nExePath=") + VELMOR_TEST_SERVER + "\r\n"};
    TStartedForm Started{Folder};
};

TEST_F(ServerOptionsDialogTest, TheItemFollowsTheServersLocationUnderItsOwnCaption)
{
    const HMENU options = ::GetSubMenu(Started.Form().MainMenu, 2);
    ASSERT_TRUE(options);
    int location = -1;
    for (int at = 0; at < ::GetMenuItemCount(options); ++at)
        if (::GetMenuItemID(options, at) == IDM_VELMOR_LOCATION)
            location = at;
    ASSERT_GE(location, 0);
    EXPECT_EQ(::GetMenuItemID(options, location + 1), static_cast<UINT>(IDM_SERVER_OPTIONS));
    wchar_t caption[64] = {};
    ::GetMenuStringW(options, IDM_SERVER_OPTIONS, caption, 64, MF_BYCOMMAND);
    EXPECT_EQ(caption, platform::win32::wideFromUtf8(window::ServerOptionsItemCaption));
}

// Enter makes a line break in the lines, Tab moves on from them, the access keys reach their
// fields; a wait that is no number is refused with the box, and the dialog stays as it was.
TEST_F(ServerOptionsDialogTest, TypedValuesReachTheSettingsAndARefusedWaitKeepsTheDialogOpen)
{
    // What had the focus, as class and style, looked at while the dialog is there.
    std::wstring firstFocus, afterTab;
    bool firstIsLines = false;
    // What the lines tell the dialog they take of Tab, Escape and Enter: the dialog leaves a key
    // that a control takes to the control. (Wine's edit moves on from Tab and Escape by itself.)
    LRESULT tabTaken = 0, escapeTaken = 0, enterTaken = 0;
    HWND waitEdit = nullptr;
    std::wstring refusal, waitAfterRefusal;
    bool openAfterRefusal = false;
    ModalSteps typing(L"Server Options", {
        [&](HWND) {
            firstFocus = classOf(::GetFocus());
            firstIsLines = ::GetWindowLongW(::GetFocus(), GWL_STYLE) & ES_MULTILINE;
            const auto taken = [](WPARAM key) {
                MSG press{::GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
                return ::SendMessageW(press.hwnd, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&press))
                    & (DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
            };
            tabTaken = taken(VK_TAB);
            escapeTaken = taken(VK_ESCAPE);
            enterTaken = taken(VK_RETURN);
            postText(L"save-all");
            postKey(VK_RETURN);
        },
        [&](HWND) {
            postText(L"stop");
            postKey(VK_TAB);
        },
        [&](HWND) {
            afterTab = classOf(::GetFocus());
            postKey(VK_SPACE);
        },
        [&](HWND) { postAccessKey(L'w'); },
        [&](HWND) {
            waitEdit = ::GetFocus();
            postText(L"abc");
            postKey(VK_RETURN);
        },
        [&](HWND) {
            const HWND box = errorBox();
            refusal = box ? textOf(::GetDlgItem(box, 0xFFFF)) : L"(no box)";
            if (box)
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
        [&](HWND dialog) {
            openAfterRefusal = ::IsWindowVisible(dialog) && !errorBox();
            waitAfterRefusal = textOf(waitEdit);
            postAccessKey(L'w');
        },
        [&](HWND) {
            postText(L"45");
            postKey(VK_RETURN);
        },
    });
    OpenDialog();

    EXPECT_EQ(typing.taken(), 8u);
    EXPECT_FALSE(typing.stayedOpen());
    EXPECT_EQ(firstFocus, L"Edit");
    EXPECT_TRUE(firstIsLines) << "the lines are not the first field";
    EXPECT_EQ(afterTab, L"Button") << "Tab stayed in the lines";
    EXPECT_EQ(tabTaken, 0);
    EXPECT_EQ(escapeTaken, 0);
    EXPECT_NE(enterTaken, 0);
    EXPECT_NE(refusal.find(L"\"abc\""), std::wstring::npos) << std::string(refusal.begin(), refusal.end());
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(waitAfterRefusal, L"abc");

    const std::string settings = Settings();
    for (const char* line : {"\r\nStopCommand=save-all\r\n", "\r\nStopCommand2=stop\r\n", "\r\nStopSignal=1\r\n",
             "\r\nStopWaitSeconds=45\r\n"})
        EXPECT_NE(settings.find(line), std::string::npos) << line << " missing from:\n" << settings;
    // Left as it was: not written.
    EXPECT_EQ(settings.find("Arguments"), std::string::npos) << settings;
}

TEST_F(ServerOptionsDialogTest, CancelWritesNothing)
{
    const std::string before = Settings();
    ModalSteps typing(L"Server Options", {
        [](HWND) { postText(L"stop"); },
        [](HWND) { postKey(VK_ESCAPE); },
    });
    OpenDialog();
    EXPECT_FALSE(typing.stayedOpen());
    EXPECT_EQ(Settings(), before);
}

} // namespace
