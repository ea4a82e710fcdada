#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace console {

// One screen row of a logical line: its bytes [From, To).
struct TConsoleRow {
    std::size_t From = 0;
    std::size_t To = 0;

    friend bool operator==(const TConsoleRow&, const TConsoleRow&) = default;
};

// Word-wraps one logical line (valid UTF-8 without a line break) at `width`, for a console whose
// toolkit lays out no text of its own. A row ends after the last blank that lets it fit; a word
// wider than a row breaks between characters. Blanks never start a row: they hang at the end of
// the row before. A tab reaches the next multiple of tabWidth. Every row holds at least one
// character, and an empty line is one empty row. charWidth gives a character's advance.
std::vector<TConsoleRow> WrapLine(std::string_view utf8, double width, double tabWidth,
    const std::function<double(char32_t)>& charWidth);

} // namespace console
