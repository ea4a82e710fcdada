#include "prefs/AsciiText.h"

#include <algorithm>

namespace prefs {

namespace {

constexpr char LowerAscii(char c) noexcept
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string_view TrimControlAndBlanks(std::string_view text) noexcept
{
    while (!text.empty() && IsTrimmedByte(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsTrimmedByte(text.back()))
        text.remove_suffix(1);
    return text;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept
{
    return std::ranges::equal(a, b, [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

} // namespace prefs
