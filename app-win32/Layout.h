#pragma once

namespace win32app {

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// Where the main window's controls go for a client area of the given size on a screen of `dpi`
// dots per inch: the entry strip docked to the bottom at a fixed height, its edit line taking up
// every change of width and its button kept at the right edge, the console view above taking the
// rest. The edit line and the button are placed inside the strip.
struct MainFormLayout {
    Rect bottomPanel;
    Rect sendEdit;
    Rect sendButton;
    Rect topPanel;
    bool operator==(const MainFormLayout&) const = default;
};

MainFormLayout layoutMainForm(int clientWidth, int clientHeight, int dpi);

// A length in pixels at 96 dots per inch, for a screen of `dpi`.
int scaled(int pixelsAt96, int dpi);

} // namespace win32app
