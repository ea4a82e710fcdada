#include "prefs/FontStyle.h"

#include "prefs/AsciiText.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace prefs {

namespace {

constexpr std::array<std::pair<TFontStyle, std::string_view>, 4> kMemberNames{{
    {TFontStyle::fsBold, "fsBold"},
    {TFontStyle::fsItalic, "fsItalic"},
    {TFontStyle::fsUnderline, "fsUnderline"},
    {TFontStyle::fsStrikeOut, "fsStrikeOut"},
}};

// Only the blank separates; a tab, a ";" or anything else belongs to the word.
constexpr std::string_view kWordEnds = " ,]";

void SkipAny(std::string_view& text, std::string_view skipped) noexcept
{
    const std::size_t start = text.find_first_not_of(skipped);
    text.remove_prefix(start == std::string_view::npos ? text.size() : start);
}

} // namespace

TFontStyles ParseFontStyles(std::string_view text)
{
    TFontStyles styles;
    SkipAny(text, " [");
    for (;;) {
        const std::size_t end = text.find_first_of(kWordEnds);
        const std::string_view word = text.substr(0, end);
        text.remove_prefix(word.size());
        SkipAny(text, kWordEnds);
        if (word.empty())
            return styles;

        bool known = false;
        for (const auto& [member, name] : kMemberNames) {
            if (EqualsIgnoringAsciiCase(word, name)) {
                styles.Include(member);
                known = true;
                break;
            }
        }
        if (!known)
            throw std::runtime_error("Invalid property element: " + std::string(word));
    }
}

std::string FormatFontStyles(TFontStyles styles)
{
    std::string text = "[";
    for (const auto& [member, name] : kMemberNames) {
        if (!styles.Contains(member))
            continue;
        if (text.size() > 1)
            text += ',';
        text += name;
    }
    text += ']';
    return text;
}

} // namespace prefs
