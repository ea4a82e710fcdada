#include "platform/AnsiText.h"

namespace platform {

std::string utf8FromAnsi(std::string_view ansi)
{
    return std::string(ansi);
}

std::string ansiFromUtf8(std::string_view utf8)
{
    return std::string(utf8);
}

std::optional<std::string> exactAnsiFromUtf8(std::string_view utf8)
{
    return std::string(utf8);
}

} // namespace platform
