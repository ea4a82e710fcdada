#include "console/ConsoleWrap.h"

#include <cmath>

namespace console {
namespace {

// The character at `pos` and its length in bytes; the text is valid UTF-8.
char32_t decodeAt(std::string_view utf8, std::size_t pos, std::size_t& length)
{
    const auto lead = static_cast<unsigned char>(utf8[pos]);
    length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i)
        code = (code << 6) | (static_cast<unsigned char>(utf8[pos + i]) & 0x3F);
    return code;
}

bool isBlank(char32_t code)
{
    return code == U' ' || code == U'\t';
}

} // namespace

std::vector<TConsoleRow> WrapLine(std::string_view utf8, double width, double tabWidth,
    const std::function<double(char32_t)>& charWidth)
{
    auto advance = [&](char32_t code, double x) {
        return code == U'\t' && tabWidth > 0 ? tabWidth - std::fmod(x, tabWidth) : charWidth(code);
    };
    std::vector<TConsoleRow> rows;
    // The row under way: where it starts, how wide it is up to pos, and where its last word starts
    // (just behind its last blank; rowStart when it has none).
    std::size_t rowStart = 0;
    double x = 0;
    std::size_t wordStart = 0;
    // Ends the row under way at `end`; what lies between end and pos starts the next one.
    auto breakAt = [&](std::size_t end, std::size_t pos) {
        rows.push_back({rowStart, end});
        rowStart = wordStart = end;
        x = 0;
        std::size_t length = 0;
        for (std::size_t at = end; at < pos; at += length)
            x += advance(decodeAt(utf8, at, length), x);
    };

    std::size_t length = 0;
    for (std::size_t pos = 0; pos < utf8.size(); pos += length) {
        const char32_t code = decodeAt(utf8, pos, length);
        if (isBlank(code)) {
            x += advance(code, x);
            wordStart = pos + length;
            continue;
        }
        if (x + advance(code, x) > width && pos > rowStart) {
            breakAt(wordStart > rowStart ? wordStart : pos, pos);
            // The word carried over, with this character, can still be too wide.
            if (x + advance(code, x) > width && pos > rowStart)
                breakAt(pos, pos);
        }
        x += advance(code, x);
    }
    rows.push_back({rowStart, utf8.size()});
    return rows;
}

} // namespace console
