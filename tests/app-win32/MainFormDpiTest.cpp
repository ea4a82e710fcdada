#include "FormTestSupport.h"

#include "app-win32/CommandIds.h"
#include "app-win32/Layout.h"

#include <gtest/gtest.h>

#include <dlgs.h>

#include <cstdlib>

using namespace win32app::test;

namespace {

// A client-area rectangle of a child, in its parent's coordinates.
win32app::Rect placeOf(HWND control)
{
    RECT rect;
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

struct Shown {
    RECT window;
    win32app::MainFormLayout layout;
    LONG stripFontHeight;
    LONG consoleFontHeight;
};

Shown shownOf(win32app::TMainForm& form)
{
    Shown shown{};
    ::GetWindowRect(form.Window, &shown.window);
    shown.layout = {placeOf(form.BottomPanel), placeOf(form.SendEdit), placeOf(form.SendButton), placeOf(form.TopPanel)};
    shown.stripFontHeight = LogicalFont(form.SendEdit).lfHeight;
    shown.consoleFontHeight = LogicalFont(form.MainMemo->Handle()).lfHeight;
    return shown;
}

void sendDpiChanged(win32app::TMainForm& form, int dpi, RECT suggested)
{
    ::SendMessageW(form.Window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

const std::string Settings = "[Window]\r\nFontName=Courier New\r\nFontSize=8\r\nFontStyle=[]\r\n\r\n";

} // namespace

// On a monitor of 144 dots per inch the window takes the rectangle the system suggests, lays its
// controls out for that scale and shows both fonts at their sizes in points there; the settings
// keep the size in points. A system setting read afterwards keeps the monitor's scale, and the
// way back gives what the window had.
TEST(MainFormDpiTest, AMoveToAMonitorOfAnotherScaleResizesAndRefontsTheWindow)
{
    TSettingsFolder folder(Settings);
    {
        TStartedForm started(folder);
        win32app::TMainForm& form = started.Form();
        const Shown at96 = shownOf(form);
        ASSERT_EQ(at96.consoleFontHeight, -11) << "8 points at 96 dots per inch";

        const RECT suggested{40, 30, 40 + 834, 30 + 480};
        sendDpiChanged(form, 144, suggested);
        const Shown at144 = shownOf(form);
        EXPECT_TRUE(::EqualRect(&at144.window, &suggested));
        RECT client;
        ::GetClientRect(form.Window, &client);
        EXPECT_EQ(at144.layout, win32app::layoutMainForm(client.right, client.bottom, 144));
        EXPECT_EQ(at144.layout.bottomPanel.height, 38);
        EXPECT_NEAR(std::abs(at144.stripFontHeight), std::abs(at96.stripFontHeight) * 3 / 2, 1);
        EXPECT_EQ(at144.consoleFontHeight, -16);

        ::SendMessageW(form.Window, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
        const Shown afterSetting = shownOf(form);
        EXPECT_EQ(afterSetting.stripFontHeight, at144.stripFontHeight) << "the menu font went back to the system's scale";
        EXPECT_EQ(afterSetting.layout, at144.layout);

        sendDpiChanged(form, 96, at96.window);
        const Shown back = shownOf(form);
        EXPECT_TRUE(::EqualRect(&back.window, &at96.window));
        EXPECT_EQ(back.layout, at96.layout);
        EXPECT_EQ(back.stripFontHeight, at96.stripFontHeight);
        EXPECT_EQ(back.consoleFontHeight, at96.consoleFontHeight);

        sendDpiChanged(form, 144, suggested);
    }
    EXPECT_EQ(folder.SettingsBytes(), Settings);
}

// The font dialog counts points at the system's DPI: a size chosen there is that size in the
// view on a monitor of another scale, and in the settings.
TEST(MainFormDpiTest, ASizeChosenInTheFontDialogOnAMonitorOfAnotherScaleIsThatSize)
{
    TSettingsFolder folder(Settings);
    {
        TStartedForm started(folder);
        win32app::TMainForm& form = started.Form();
        RECT window;
        ::GetWindowRect(form.Window, &window);
        sendDpiChanged(form, 144, window);
        PressOkInNextDialog([](HWND dialog) {
            // As a click on "10" in the list of sizes.
            const HWND sizes = ::GetDlgItem(dialog, cmb3);
            ASSERT_NE(::SendMessageW(sizes, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"10")), CB_ERR);
            ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(cmb3, CBN_SELCHANGE), reinterpret_cast<LPARAM>(sizes));
        });
        ::SendMessageW(form.Window, WM_COMMAND, IDM_FONT, 0);
        EXPECT_EQ(LogicalFont(form.MainMemo->Handle()).lfHeight, -20) << "10 points at 144 dots per inch";
    }
    EXPECT_NE(folder.SettingsBytes().find("\r\nFontSize=10\r\n"), std::string::npos) << folder.SettingsBytes();
}
