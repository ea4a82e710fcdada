#pragma once

#include <windows.h>

namespace win32app {

// A plain container without border or caption, as the window's two panels are. What its
// controls report (clicks, colours) it passes on to its parent, so the main window handles them.
HWND createPanel(HWND parent, int id);

} // namespace win32app
