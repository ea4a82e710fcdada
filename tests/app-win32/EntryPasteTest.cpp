// The main window's entry line and a paste through the clipboard (WM_PASTE, as Ctrl+V, Shift+Insert
// and the context menu send it): the entry's limit is the window logic's, a line longer than the
// edit control's own default limit is taken whole, and one past the limit is refused whole with
// the error box. (Wine's edit control takes time in the square of a line's length to scroll to
// its end, so the lines taken here stay far short of the limit.)
#include "app-win32/MainForm.h"
#include "FormTestSupport.h"
#include "ModalAnswer.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using Logic = window::TMainWindowLogic;

void putOnClipboard(const std::wstring& text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(block, nullptr);
    std::wmemcpy(static_cast<wchar_t*>(::GlobalLock(block)), text.c_str(), text.size() + 1);
    ::GlobalUnlock(block);
    if (!::SetClipboardData(CF_UNICODETEXT, block))
        ::GlobalFree(block);
    ::CloseClipboard();
}

std::wstring textOf(HWND window)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The text of a message box: its static control that holds any.
std::wstring messageOf(HWND box)
{
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = {};
        ::GetClassNameW(child, className, 16);
        if (std::wstring_view(className) == L"Static" && ::GetWindowTextLengthW(child) > 0)
            return textOf(child);
    }
    return {};
}

class EntryPasteTest : public ::testing::Test {
protected:
    EntryPasteTest()
    {
        Form = std::make_unique<win32app::TMainForm>(Folder.SettingsPath());
    }
    ~EntryPasteTest() override
    {
        // The quit message that the window's end posts goes too, or it would end the next test's boxes.
        Form.reset();
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    // Runs the messages waiting, as the window's loop does once the paste is done: a box asked
    // for meanwhile opens now.
    void serveWaitingMessages()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            Form->Dispatch(message);
    }

    // "say " in the entry, the caret behind it, then a paste of `length` characters and a line
    // after them, which a single-line entry leaves behind.
    std::wstring pasteAfterSay(std::size_t length)
    {
        std::wstring pasted(length, L'0');
        for (std::size_t i = 0; i < length; ++i)
            pasted[i] = static_cast<wchar_t>(L'0' + i % 10);
        putOnClipboard(pasted + L"\r\nthe next line");
        ::SetWindowTextW(Form->SendEdit, L"say ");
        ::SendMessageW(Form->SendEdit, EM_SETSEL, 4, 4);
        ::SendMessageW(Form->SendEdit, WM_PASTE, 0, 0);
        return L"say " + pasted;
    }

    // An empty settings file: the window's first run.
    win32app::test::TSettingsFolder Folder{""};
    std::unique_ptr<win32app::TMainForm> Form;
};

} // namespace

TEST_F(EntryPasteTest, ALineLongerThanTheControlsOwnLimitIsTakenWhole)
{
    EXPECT_EQ(static_cast<std::size_t>(::SendMessageW(Form->SendEdit, EM_GETLIMITTEXT, 0, 0)), Logic::EntryLimit);
    // The edit control's default limit is 30,000 characters under Wine, 32,767 on Windows.
    const std::wstring expected = pasteAfterSay(40000);
    const std::wstring shown = textOf(Form->SendEdit);
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected);
    int boxes = 0;
    win32test::ModalAnswer answer(L"VelmorWrapper", [&](HWND) { ++boxes; },
        [](HWND box) { ::SendMessageW(box, WM_COMMAND, IDOK, 0); });
    serveWaitingMessages();
    EXPECT_EQ(boxes, 0);
}

TEST_F(EntryPasteTest, ALongerPasteIsRefusedWholeWithTheBox)
{
    pasteAfterSay(Logic::EntryLimit - 3);
    const std::wstring shown = textOf(Form->SendEdit);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown == L"say ");
    std::wstring message;
    win32test::ModalAnswer answer(L"VelmorWrapper", [&](HWND box) { message = messageOf(box); },
        [](HWND box) { ::SendMessageW(box, WM_COMMAND, IDOK, 0); });
    serveWaitingMessages();
    EXPECT_EQ(message.rfind(L"The text was not pasted: the command line holds at most ", 0), 0u)
        << std::string(message.begin(), message.end());
    EXPECT_FALSE(answer.stayedOpen());
}
