#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace prefs {

// The members of a font's style, in the order the style text lists them.
enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of TFontStyle members.
class TFontStyles {
public:
    constexpr TFontStyles() noexcept = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> members) noexcept
    {
        for (TFontStyle member : members)
            Include(member);
    }

    constexpr bool Contains(TFontStyle member) const noexcept { return (bits_ & Bit(member)) != 0; }
    constexpr void Include(TFontStyle member) noexcept { bits_ = static_cast<std::uint8_t>(bits_ | Bit(member)); }

    friend constexpr bool operator==(TFontStyles, TFontStyles) noexcept = default;

private:
    static constexpr std::uint8_t Bit(TFontStyle member) noexcept
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(member));
    }

    std::uint8_t bits_ = 0;
};

// Reads a style text such as "[fsBold,fsItalic]". Brackets may be missing, blanks may stand
// around the names and after the commas, and names may come in any letter case, order and
// number. A word that names no member makes the whole text unreadable: std::runtime_error
// with the text "Invalid property element: <word>".
TFontStyles ParseFontStyles(std::string_view text);

// The written form: "[" + member names in member order, separated by "," + "]", e.g. "[]".
std::string FormatFontStyles(TFontStyles styles);

} // namespace prefs
