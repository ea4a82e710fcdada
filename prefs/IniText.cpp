#include "prefs/IniText.h"

#include "prefs/AsciiText.h"

namespace prefs {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// Splits off the first line; a line ends at CR LF, at a lone LF or at a lone CR.
std::string_view TakeLine(std::string_view& text) noexcept
{
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
        const std::string_view line = text;
        text = {};
        return line;
    }
    const std::string_view line = text.substr(0, end);
    const bool crLf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end + (crLf ? 2 : 1));
    return line;
}

bool IsSectionHeader(std::string_view line) noexcept
{
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

std::string NormalizedSectionLine(std::string_view line)
{
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::string(line);
    std::string entry(TrimControlAndBlanks(line.substr(0, equals)));
    entry += '=';
    entry += TrimControlAndBlanks(line.substr(equals + 1));
    return entry;
}

} // namespace

TIniContent ParseIniText(std::string_view text)
{
    if (text.starts_with(kUtf8ByteOrderMark))
        text.remove_prefix(kUtf8ByteOrderMark.size());

    TIniContent content;
    while (!text.empty()) {
        const std::string_view line = TrimControlAndBlanks(TakeLine(text));
        if (line.empty() || line.front() == ';')
            continue;
        if (IsSectionHeader(line)) {
            content.push_back({std::string(TrimControlAndBlanks(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        if (content.empty())
            continue;
        content.back().Lines.push_back(NormalizedSectionLine(line));
    }
    return content;
}

bool StartsWithUtf16ByteOrderMark(std::string_view text) noexcept
{
    return text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF");
}

std::string FormatIniText(const TIniContent& content)
{
    std::string text;
    for (const TIniSection& section : content) {
        text += '[';
        text += section.Name;
        text += ']';
        text += kLineEnd;
        for (const std::string& line : section.Lines) {
            text += line;
            text += kLineEnd;
        }
        text += kLineEnd;
    }
    return text;
}

} // namespace prefs
