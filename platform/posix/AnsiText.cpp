#include "platform/AnsiText.h"

#include "platform/Utf8Stream.h"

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

bool isAnsiText(std::string_view bytes)
{
    return isUtf8(bytes);
}

} // namespace platform
