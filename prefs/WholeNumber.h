#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace prefs {

// Converts a stored whole number: leading blanks, an optional sign, then either decimal digits
// within the 32-bit signed range or a hexadecimal prefix ("$", "x", "X", "0x", "0X") with at most
// eight significant digits taken as a 32-bit pattern. Anything else, trailing text included,
// does not convert.
std::optional<std::int32_t> ParseWholeNumber(std::string_view text) noexcept;

// Plain decimal: "-" for negative values, no "+", no leading zeros.
std::string FormatWholeNumber(std::int32_t value);

} // namespace prefs
