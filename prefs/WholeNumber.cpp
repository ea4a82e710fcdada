#include "prefs/WholeNumber.h"

namespace prefs {

namespace {

std::optional<unsigned> HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// Returns the length of the hexadecimal prefix at the start of text, 0 when there is none.
std::size_t HexPrefixLength(std::string_view text) noexcept
{
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    return 0;
}

std::optional<std::uint32_t> ParseHexPattern(std::string_view digits) noexcept
{
    if (digits.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const auto digit = HexDigitValue(c);
        if (!digit)
            return std::nullopt;
        if (significant > 0 || *digit != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = (value << 4) | *digit;
    }
    return value;
}

// The magnitude of a decimal number, or nothing when it has a non-digit or exceeds 2^31.
std::optional<std::uint32_t> ParseDecimalMagnitude(std::string_view digits) noexcept
{
    if (digits.empty())
        return std::nullopt;
    constexpr std::uint64_t limit = std::uint64_t{1} << 31;
    std::uint64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::optional<std::int32_t> ParseWholeNumber(std::string_view text) noexcept
{
    while (text.starts_with(' '))
        text.remove_prefix(1);

    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    if (const std::size_t prefix = HexPrefixLength(text); prefix > 0) {
        const auto pattern = ParseHexPattern(text.substr(prefix));
        if (!pattern)
            return std::nullopt;
        // Hexadecimal values wrap: $FFFFFFFF is -1 and -$80000000 stays the lowest value.
        const std::uint32_t result = negative ? 0u - *pattern : *pattern;
        return static_cast<std::int32_t>(result);
    }

    const auto magnitude = ParseDecimalMagnitude(text);
    if (!magnitude)
        return std::nullopt;
    if (negative)
        return static_cast<std::int32_t>(0u - *magnitude);
    if (*magnitude > 0x7FFFFFFFu)
        return std::nullopt;
    return static_cast<std::int32_t>(*magnitude);
}

std::string FormatWholeNumber(std::int32_t value)
{
    return std::to_string(value);
}

} // namespace prefs
