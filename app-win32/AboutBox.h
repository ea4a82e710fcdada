#pragma once

#include <windows.h>

namespace win32app {

// The About box: the program's icon, name and notices, and OK. A new box for every showing.
class TAboutBox {
public:
    // Shows a new box modally over `owner` and returns when it is closed (OK, Enter or its close
    // box; Escape does not close it).
    static void ShowAboutBox(HWND owner);
};

} // namespace win32app
