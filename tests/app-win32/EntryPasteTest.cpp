// The main window's entry line and a paste through the clipboard (WM_PASTE, as Ctrl+V, Shift+Insert
// and the context menu send it): the entry's limit is the window logic's, a line longer than the
// edit control's own default limit is taken whole, and one past the limit is refused whole with
// the error box, read here from the box on the screen. (Wine's edit control takes time in the
// square of a line's length to scroll to its end, so the lines taken stay short of the limit.)
#include "app-win32/MainForm.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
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

// Watches, on a thread of its own, for an error box of this program; reads its text and answers
// it with OK, as the operator would.
class ErrorBoxReader {
public:
    ErrorBoxReader() : Watcher([this] { Watch(); }) {}
    ~ErrorBoxReader()
    {
        Stop = true;
        Watcher.join();
    }

    std::atomic<bool> Stop{false};
    std::atomic<int> Boxes{0};
    std::wstring FirstText;  // written before Boxes counts the first box

private:
    void Watch()
    {
        while (!Stop) {
            HWND box = ::FindWindowW(L"#32770", L"VelmorWrapper");
            // Read once shown, when its text is there; a box answered may stay a moment longer.
            if (box && box != LastBox && ::IsWindowVisible(box)) {
                LastBox = box;
                std::wstring text;
                for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
                    wchar_t className[16] = {};
                    ::GetClassNameW(child, className, 16);
                    if (std::wstring_view(className) == L"Static" && ::GetWindowTextLengthW(child) > 0)
                        text = textOf(child);
                }
                if (Boxes == 0)
                    FirstText = text;
                ++Boxes;
                ::SendMessageW(box, WM_COMMAND, IDOK, 0);
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    HWND LastBox = nullptr;
    std::thread Watcher;
};

class EntryPasteTest : public testing::Test {
protected:
    EntryPasteTest()
    {
        std::random_device random;
        do
            Folder = std::filesystem::temp_directory_path() / ("velmor-entry-paste-" + std::to_string(random()));
        while (!std::filesystem::create_directory(Folder));
        Form.emplace((Folder / "VelmorWrapper.ini").string());
    }
    ~EntryPasteTest() override
    {
        Form.reset();
        // The window asks the message loop to end as it goes; no later test's loop may see that.
        MSG quit;
        ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        std::filesystem::remove_all(Folder);
    }

    // Runs the messages waiting, as the window's loop does once the paste is done: a box asked
    // for meanwhile opens now, and is gone again before this returns.
    static void serveWaitingMessages()
    {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }

    // "say " in the entry, the caret behind it, then a paste of `length` characters.
    std::wstring pasteAfterSay(std::size_t length)
    {
        std::wstring pasted(length, L'0');
        for (std::size_t i = 0; i < length; ++i)
            pasted[i] = static_cast<wchar_t>(L'0' + i % 10);
        putOnClipboard(pasted + L"\r\nthe next line stays behind");
        ::SetWindowTextW(Form->SendEdit, L"say ");
        ::SendMessageW(Form->SendEdit, EM_SETSEL, 4, 4);
        ::SendMessageW(Form->SendEdit, WM_PASTE, 0, 0);
        return L"say " + pasted;
    }

    std::filesystem::path Folder;
    std::optional<win32app::TMainForm> Form;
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
    ErrorBoxReader boxes;
    serveWaitingMessages();
    EXPECT_EQ(boxes.Boxes, 0);
}

TEST_F(EntryPasteTest, ALongerPasteIsRefusedWholeWithTheBox)
{
    ErrorBoxReader boxes;
    pasteAfterSay(Logic::EntryLimit - 3);
    const std::wstring shown = textOf(Form->SendEdit);
    EXPECT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown == L"say ");
    serveWaitingMessages();
    ASSERT_EQ(boxes.Boxes, 1);
    EXPECT_EQ(boxes.FirstText.rfind(L"The text was not pasted: the command line holds at most ", 0), 0u)
        << std::string(boxes.FirstText.begin(), boxes.FirstText.end());
}
