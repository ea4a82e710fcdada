#pragma once

#include <windows.h>

namespace win32app {

// The dots per inch of the monitor `window` is on, as the window is to be drawn for; on systems
// without per-monitor scaling (before Windows 10 1607), the system's.
int WindowDpi(HWND window);

// The system's dots per inch, which the screen's device context tells every window whatever its
// monitor: the system's dialogs (the font dialog's sizes in points) count with it.
int SystemDpi();

// The system's menu font for a monitor of `dpi` dots per inch; false, with the system's error
// set, when the system cannot tell it.
bool ReadMenuFont(int dpi, LOGFONTW& font);

} // namespace win32app
