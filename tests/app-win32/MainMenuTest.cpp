// The Windows main window's menu bar as it is made: its menus, their items in order with their
// captions, commands and separators, and the items' states before the window's logic sets any.
#include "app-win32/CommandIds.h"
#include "app-win32/MainMenu.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// An entry of a menu as the system holds it; a separator shows as "-", without a command.
struct TEntry {
    std::wstring Caption;
    UINT Command = 0;
    bool Grayed = false;
    bool Checked = false;
    bool operator==(const TEntry&) const = default;
};
const TEntry Separator{L"-"};

void PrintTo(const TEntry& entry, std::ostream* out)
{
    *out << testing::PrintToString(entry.Caption) << " " << entry.Command << (entry.Grayed ? " grayed" : "")
         << (entry.Checked ? " checked" : "");
}

struct TMenu {
    std::wstring Caption;
    std::vector<TEntry> Entries;
    bool operator==(const TMenu&) const = default;
};

void PrintTo(const TMenu& menu, std::ostream* out)
{
    *out << testing::PrintToString(menu.Caption) << ": " << testing::PrintToString(menu.Entries);
}

MENUITEMINFOW itemInfo(HMENU menu, UINT position, std::wstring* caption)
{
    wchar_t text[128] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(std::size(text));
    EXPECT_TRUE(::GetMenuItemInfoW(menu, position, TRUE, &info)) << "entry " << position;
    *caption = text;
    return info;
}

std::vector<TMenu> menuBar(HMENU bar)
{
    std::vector<TMenu> menus;
    for (int m = 0; m < ::GetMenuItemCount(bar); ++m) {
        TMenu menu;
        const MENUITEMINFOW menuInfo = itemInfo(bar, static_cast<UINT>(m), &menu.Caption);
        EXPECT_EQ(menuInfo.fType, static_cast<UINT>(MFT_STRING)) << "menu " << m;
        EXPECT_TRUE(menuInfo.hSubMenu) << "menu " << m;
        for (int e = 0; menuInfo.hSubMenu && e < ::GetMenuItemCount(menuInfo.hSubMenu); ++e) {
            TEntry entry;
            const MENUITEMINFOW info = itemInfo(menuInfo.hSubMenu, static_cast<UINT>(e), &entry.Caption);
            EXPECT_FALSE(info.hSubMenu) << "menu " << m << ", entry " << e;
            entry.Command = info.wID;
            // A separator's state means nothing (Wine reports it grayed).
            if (info.fType == MFT_SEPARATOR) {
                entry.Caption = L"-";
            } else {
                EXPECT_EQ(info.fType, static_cast<UINT>(MFT_STRING)) << "menu " << m << ", entry " << e;
                entry.Grayed = (info.fState & MFS_GRAYED) != 0;
                entry.Checked = (info.fState & MFS_CHECKED) != 0;
            }
            menu.Entries.push_back(entry);
        }
        menus.push_back(menu);
    }
    return menus;
}

TEST(MainMenu, HoldsEveryMenuAndItemInOrderWithItsCommandAndItsStateAtStart)
{
    const HMENU bar = win32app::CreateMainMenu();
    ASSERT_TRUE(bar);
    const std::vector<TMenu> expected = {
        {L"&File",
            {{L"&Start Server", IDM_START}, {L"S&top Server", IDM_STOP, true}, Separator,
                {L"Save Console &As...", IDM_SAVE_CONSOLE_AS}, {L"E&xit and Shut Down Server", IDM_EXIT}}},
        {L"&Edit", {{L"&Copy", IDM_COPY, true}, Separator, {L"C&lear", IDM_CLEAR}}},
        {L"&Options",
            {{L"Velmor &Location...", IDM_VELMOR_LOCATION}, {L"Server &Options...", IDM_SERVER_OPTIONS},
                {L"&Restart Server When It Ends", IDM_RESTART_ON_END},
                {L"&Keep a Log File", IDM_KEEP_LOG}, {L"&Font...", IDM_FONT}, Separator,
                {L"&Start Server Automatically", IDM_START_AUTOMATICALLY, true}}},
        {L"&Help",
            {{L"Velmor &Website", IDM_WEBSITE}, {L"Velmor &Forums", IDM_FORUMS}, {L"Velmor &IRC", IDM_IRC}, Separator,
                {L"&About VelmorWrapper...", IDM_ABOUT}}},
    };
    EXPECT_EQ(menuBar(bar), expected);
    EXPECT_TRUE(::DestroyMenu(bar));
}

} // namespace
