#pragma once

#include <string>
#include <string_view>

namespace platform::win32 {

// The command line that CreateProcess hands the server: its executable's path in double quotes,
// so that a path with blanks stays one word (a Windows path holds no double quote), then, unless
// `arguments` is empty, a blank and the operator's arguments text exactly as written. The server's
// own runtime splits it into words by its rules, as a command typed at its console would be.
std::wstring serverCommandLine(std::wstring_view exePath, std::wstring_view arguments);

} // namespace platform::win32
