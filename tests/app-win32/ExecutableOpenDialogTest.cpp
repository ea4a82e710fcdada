// The open-file dialog that locates the server, as the operator sees it.
#include "app-win32/Dialogs.h"
#include "ModalAnswer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

namespace {

TEST(ExecutableOpenDialog, OffersTheFileTypesByTheirNamesAlone)
{
    std::vector<std::wstring> types;
    LRESULT chosen = CB_ERR;
    win32test::ModalAnswer answering(L"Locate Velmor Executable",
        [&](HWND dialog) {
            const HWND typeBox = ::GetDlgItem(dialog, cmb1);
            const auto count = ::SendMessageW(typeBox, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                std::wstring text(static_cast<std::size_t>(::SendMessageW(typeBox, CB_GETLBTEXTLEN, i, 0)), L'\0');
                ::SendMessageW(typeBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
                types.push_back(text);
            }
            chosen = ::SendMessageW(typeBox, CB_GETCURSEL, 0, 0);
        },
        [](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    win32app::TExecutableOpenDialog dialog;
    EXPECT_EQ(dialog.Execute(nullptr), std::nullopt);
    EXPECT_FALSE(answering.stayedOpen());
    EXPECT_EQ(types, (std::vector<std::wstring>{L"Executable Files", L"All Files"}));
    EXPECT_EQ(chosen, 0);
}

} // namespace
