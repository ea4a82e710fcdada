#include "platform/win32/CommandLine.h"

namespace platform::win32 {

std::wstring serverCommandLine(std::wstring_view exePath, std::wstring_view arguments)
{
    std::wstring line = L"\"";
    line.append(exePath);
    line += L'"';
    if (!arguments.empty()) {
        line += L' ';
        line.append(arguments);
    }
    return line;
}

} // namespace platform::win32
