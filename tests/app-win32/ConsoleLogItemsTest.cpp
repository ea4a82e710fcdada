// Options > Keep a Log File and File > Save Console As, through the window's menu commands and
// the system's save dialog.
#include "FormTestSupport.h"
#include "MessageServing.h"
#include "ModalAnswer.h"

#include "app-win32/CommandIds.h"
#include "app-win32/ConsoleView.h"
#include "platform/AnsiText.h"
#include "platform/win32/WideText.h"

#include <gtest/gtest.h>

#include <dlgs.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace win32app::test;

namespace {

bool keepLogChecked(win32app::TMainForm& form)
{
    // Reads the mark from the menu itself, so the tests see what the operator would see and not a
    // setting behind it.
    return (::GetMenuState(form.MainMenu, IDM_KEEP_LOG, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

// The save dialog's file name box: a combo box's edit on Windows, an edit of its own in Wine.
HWND fileNameBox(HWND dialog)
{
    if (HWND combo = ::GetDlgItem(dialog, cmb13))
        return combo;
    return ::GetDlgItem(dialog, edt1);
}

std::wstring textOf(HWND control)
{
    // One place more than the length, for the terminator that GetWindowTextW writes. The count it
    // returns leaves the terminator out, so nine characters are read into ten places and cut back
    // to nine.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TEST(ConsoleLogItems, KeepALogFileIsCheckedByItsCommandStoredAndShownAgain)
{
    TSettingsFolder folder("");
    {
        // The block ends the first window before the second one reads the same settings.
        TStartedForm started(folder);
        EXPECT_FALSE(keepLogChecked(started.Form()));
        ::SendMessageW(started.Form().Window, WM_COMMAND, IDM_KEEP_LOG, 0);
        EXPECT_TRUE(keepLogChecked(started.Form()));
        // Checked while the window is still open: the setting is stored by the command, not at
        // closing.
        EXPECT_NE(folder.SettingsBytes().find("KeepLog=1\r\n"), std::string::npos);
    }
    TStartedForm restarted(folder);
    EXPECT_TRUE(keepLogChecked(restarted.Form()));
}

TEST(ConsoleLogItems, SaveConsoleAsOffersTheDatedNameAndWritesTheTranscriptInTheCodePage)
{
    TSettingsFolder folder("");
    const std::filesystem::path saved = std::filesystem::path(folder.SettingsPath()).parent_path() / "saved.log";
    TStartedForm started(folder);
    const std::string text = "caf\xc3\xa9\r\n";
    started.Form().MainMemo->Append(text);
    std::wstring offered;
    // Must be in place before the command is sent, as SendMessageW returns only when the dialog
    // has closed. The offered name is read before the answer overwrites it.
    win32test::ModalAnswer answering(L"Save Console As", [&](HWND dialog) { offered = textOf(fileNameBox(dialog)); },
        [&](HWND dialog) {
            ::SetWindowTextW(fileNameBox(dialog), saved.wstring().c_str());
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        });
    ::SendMessageW(started.Form().Window, WM_COMMAND, IDM_SAVE_CONSOLE_AS, 0);
    EXPECT_FALSE(answering.stayedOpen());
    EXPECT_TRUE(offered.starts_with(L"Velmor-") && offered.ends_with(L".log")) << platform::win32::utf8FromWide(offered);
    // Opens the file anew each time; one that is not there yet reads as empty.
    auto fileText = [&] {
        std::ifstream file(saved, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string expected = platform::ansiFromUtf8(text);
    // The wait lets the writing finish while messages are served. The comparison is repeated below
    // so that a mismatch shows both texts.
    serveUntil([&] { return fileText() == expected; });
    EXPECT_EQ(fileText(), expected);
}
