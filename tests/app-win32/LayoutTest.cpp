#include "app-win32/Layout.h"

#include <gtest/gtest.h>

using win32app::layoutMainForm;
using win32app::MainFormLayout;
using win32app::Rect;

namespace {

struct Case {
    const char* name;
    int width, height, dpi;
    MainFormLayout expected;
};

// The design size and a resize at 96 dots per inch, and the design size on a 144 dpi screen.
const Case Cases[] = {
    {"design size", 548, 274, 96, {{0, 249, 548, 25}, {0, 3, 473, 21}, {476, 2, 70, 22}, {0, 0, 548, 249}}},
    {"wider and taller", 800, 500, 96, {{0, 475, 800, 25}, {0, 3, 725, 21}, {728, 2, 70, 22}, {0, 0, 800, 475}}},
    {"150 percent", 822, 411, 144, {{0, 373, 822, 38}, {0, 5, 709, 32}, {714, 3, 105, 33}, {0, 0, 822, 373}}},
    {"narrower than the strip", 40, 10, 96, {{0, 0, 40, 25}, {0, 3, 0, 21}, {-32, 2, 70, 22}, {0, 0, 40, 0}}},
};

} // namespace

TEST(MainFormLayoutTest, TheStripKeepsItsHeightAndTheViewTakesTheRest)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const MainFormLayout layout = layoutMainForm(c.width, c.height, c.dpi);
        EXPECT_EQ(layout.bottomPanel, c.expected.bottomPanel);
        EXPECT_EQ(layout.sendEdit, c.expected.sendEdit);
        EXPECT_EQ(layout.sendButton, c.expected.sendButton);
        EXPECT_EQ(layout.topPanel, c.expected.topPanel);
    }
}
