#pragma once

#include <windows.h>

namespace win32app {

// The window's menu bar: File, Edit, Options and Help with their items, the command ids of
// CommandIds.h and their states at start (Stop Server, Copy and Start Server Automatically
// grayed, nothing checked). The caller owns it; a window given it destroys it with itself.
// Throws std::runtime_error with the system's reason when it cannot be made.
HMENU CreateMainMenu();

} // namespace win32app
