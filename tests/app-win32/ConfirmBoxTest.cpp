// The confirmation question as the operator answers it: its buttons, Escape and its close box.
#include "app-win32/Dialogs.h"
#include "ModalAnswer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>

namespace {

using win32test::ModalAnswer;

void pressKey(HWND question, WPARAM key)
{
    const HWND focus = ::GetFocus();
    const HWND target = focus && (focus == question || ::IsChild(question, focus)) ? focus : question;
    ::PostMessageW(target, WM_KEYDOWN, key, 1);
    ::PostMessageW(target, WM_KEYUP, key, 1u | (3u << 30));
}

// The question's button with this caption.
HWND buttonCaptioned(HWND question, const wchar_t* caption)
{
    for (HWND child = ::GetWindow(question, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[32] = {};
        ::GetWindowTextW(child, text, 32);
        if (std::wstring(text) == caption)
            return child;
    }
    return nullptr;
}

struct AnswerCase {
    const char* name;
    std::function<void(HWND)> answer;
    bool consent;
};

TEST(ConfirmBox, OnlyYesConsents)
{
    const AnswerCase cases[] = {
        {"Enter, on the default button", [](HWND question) { pressKey(question, VK_RETURN); }, true},
        {"a click on No", [](HWND question) { ::SendMessageW(buttonCaptioned(question, L"&No"), BM_CLICK, 0, 0); },
            false},
        {"the close box", [](HWND question) { ::PostMessageW(question, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
        // How the system ends the question for Escape and the close box, a cancellation allowed.
        {"a cancellation", [](HWND question) { ::EndDialog(question, IDCANCEL); }, false},
    };
    for (const AnswerCase& c : cases) {
        bool closeBoxEnabled = false;
        ModalAnswer answering(L"Confirm",
            [&](HWND question) {
                // The close box is there and enabled exactly when the system menu's Close is.
                const HMENU systemMenu = ::GetSystemMenu(question, FALSE);
                closeBoxEnabled = (::GetWindowLongW(question, GWL_STYLE) & WS_SYSMENU) && systemMenu
                    && !(::GetMenuState(systemMenu, SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
            },
            c.answer);
        const bool consent = win32app::ConfirmBox(nullptr, "Are you sure you want to shut down Velmor?");
        EXPECT_FALSE(answering.stayedOpen()) << c.name << " left the question open";
        EXPECT_EQ(consent, c.consent) << c.name;
        EXPECT_TRUE(closeBoxEnabled) << c.name;
    }
}

// Escape and the close box can end the question although it has no Cancel button: the system
// then answers IDCANCEL, which counts as No. Yes is the default, and the question's texts and
// icon are the confirmation's.
TEST(ConfirmBox, AllowsCancellingWithYesAsTheDefault)
{
    const TASKDIALOGCONFIG dialog = win32app::ConfirmationDialog(nullptr, L"Do you want to exit and shut down Velmor?");
    EXPECT_TRUE(dialog.dwFlags & TDF_ALLOW_DIALOG_CANCELLATION);
    EXPECT_EQ(dialog.dwCommonButtons, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
    EXPECT_EQ(dialog.nDefaultButton, IDYES);
    EXPECT_EQ(std::wstring(dialog.pszWindowTitle), L"Confirm");
    EXPECT_EQ(std::wstring(dialog.pszContent), L"Do you want to exit and shut down Velmor?");
    EXPECT_TRUE((dialog.dwFlags & TDF_USE_HICON_MAIN) && dialog.hMainIcon == ::LoadIconW(nullptr, IDI_QUESTION));
}

} // namespace
