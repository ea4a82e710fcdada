#include "app-win32/Layout.h"

#include <algorithm>

namespace win32app {

namespace {
// The strip's design, in pixels at 96 dots per inch.
constexpr int StripHeight = 25;
constexpr int EditTop = 3;
constexpr int EditHeight = 21;
constexpr int EditRightGap = 75;
constexpr int ButtonTop = 2;
constexpr int ButtonWidth = 70;
constexpr int ButtonHeight = 22;
constexpr int ButtonRightGap = 2;
} // namespace

int scaled(int pixelsAt96, int dpi)
{
    // Rounded to the nearest pixel, as the system scales dialog layouts.
    return (pixelsAt96 * dpi + 48) / 96;
}

MainFormLayout layoutMainForm(int clientWidth, int clientHeight, int dpi)
{
    const int width = std::max(clientWidth, 0);
    const int stripHeight = scaled(StripHeight, dpi);
    const int stripTop = std::max(clientHeight - stripHeight, 0);

    MainFormLayout layout;
    layout.bottomPanel = {0, stripTop, width, stripHeight};
    layout.topPanel = {0, 0, width, stripTop};
    layout.sendEdit = {0, scaled(EditTop, dpi), std::max(width - scaled(EditRightGap, dpi), 0), scaled(EditHeight, dpi)};
    layout.sendButton = {width - scaled(ButtonRightGap + ButtonWidth, dpi), scaled(ButtonTop, dpi),
        scaled(ButtonWidth, dpi), scaled(ButtonHeight, dpi)};
    return layout;
}

} // namespace win32app
