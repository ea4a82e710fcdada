#pragma once

#include <string_view>

namespace prefs {

// The settings file trims every byte from 0 to 32 (control characters and the blank).
constexpr bool IsTrimmedByte(char c) noexcept
{
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimControlAndBlanks(std::string_view text) noexcept;

// Names in the settings file and style words compare without regard to ASCII letter case;
// other bytes must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept;

} // namespace prefs
