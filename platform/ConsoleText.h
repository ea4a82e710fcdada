#pragma once

namespace platform {

// The line end a console program of this platform expects on its input, and which the window's
// own announcement lines use.
#ifdef _WIN32
inline constexpr char ConsoleLineEnd[] = "\r\n";
#else
inline constexpr char ConsoleLineEnd[] = "\n";
#endif

} // namespace platform
