#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace prefs {

// One section of the settings file as held in memory. Each line is either an entry,
// key + "=" + value, or a bare line without "=", and is written back exactly as held.
struct TIniSection {
    std::string Name;
    std::vector<std::string> Lines;

    friend bool operator==(const TIniSection&, const TIniSection&) = default;
};

using TIniContent = std::vector<TIniSection>;

// Reads the text of a settings file. Lines end at CR LF, LF or a lone CR; each line is trimmed
// of bytes 0..32 at both ends; empty lines, ";" comments and lines before the first header are
// dropped; "[name]" starts a new section even when the name is taken; blanks around the first
// "=" of an entry vanish. A leading UTF-8 byte-order mark is skipped.
TIniContent ParseIniText(std::string_view text);

// The settings file is 8-bit text; one that begins with a UTF-16 byte-order mark is not.
bool StartsWithUtf16ByteOrderMark(std::string_view text) noexcept;

// Each section as its header, its lines and one empty line, every line ending in CR LF.
std::string FormatIniText(const TIniContent& content);

} // namespace prefs
