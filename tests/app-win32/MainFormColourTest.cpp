#include "FormTestSupport.h"

#include <gtest/gtest.h>

using namespace win32app::test;

namespace {

// A system colour set for a test's length; the one before comes back at the end.
class TSystemColour {
public:
    explicit TSystemColour(int element) : Element(element), Original(::GetSysColor(element)) {}
    ~TSystemColour() { Set(Original); }
    TSystemColour(const TSystemColour&) = delete;
    TSystemColour& operator=(const TSystemColour&) = delete;

    void Set(COLORREF colour)
    {
        if (!::SetSysColors(1, &Element, &colour))
            ADD_FAILURE() << "cannot set a system colour";
    }

private:
    int Element;
    COLORREF Original;
};

// A colour unlike the window's text and background colours and `avoided`.
COLORREF anotherColour(COLORREF avoided = CLR_INVALID)
{
    for (COLORREF colour : {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)})
        if (colour != avoided && colour != ::GetSysColor(COLOR_WINDOW) && colour != ::GetSysColor(COLOR_WINDOWTEXT))
            return colour;
    return RGB(128, 0, 0);
}

// Whether any pixel of the view as shown has the colour.
bool showsColour(HWND view, COLORREF colour)
{
    ::InvalidateRect(view, nullptr, FALSE);
    ::UpdateWindow(view);
    RECT client;
    ::GetClientRect(view, &client);
    const HDC context = ::GetDC(view);
    bool found = false;
    for (int y = 0; y < client.bottom && !found; ++y)
        for (int x = 0; x < client.right && !found; ++x)
            found = ::GetPixel(context, x, y) == colour;
    ::ReleaseDC(view, context);
    return found;
}

} // namespace

// The console's text colour follows the system's window text, as a switch to high contrast
// changes it, until the operator picks a colour in the font dialog: that colour stays.
TEST(MainFormColourTest, TheConsoleTextFollowsTheSystemUntilAColourIsPicked)
{
    TSettingsFolder folder("[Window]\r\nFontName=Courier New\r\nFontSize=20\r\nFontStyle=[fsBold]\r\n\r\n");
    TStartedForm started(folder);
    win32app::TConsoleView& view = *started.Form().MainMemo;
    view.Append("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    TSystemColour windowText(COLOR_WINDOWTEXT);

    const COLORREF highContrast = anotherColour();
    windowText.Set(highContrast);
    // The system tells top-level windows only.
    ::SendMessageW(started.Form().Window, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(view.TextColour(), highContrast);
    EXPECT_TRUE(showsColour(view.Handle(), highContrast));

    // What the font dialog's OK does with a colour picked there.
    const COLORREF picked = anotherColour(highContrast);
    view.SetFont(view.Font(), picked);
    windowText.Set(anotherColour(picked));
    ::SendMessageW(started.Form().Window, WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(view.TextColour(), picked);
    EXPECT_TRUE(showsColour(view.Handle(), picked));
}
