#pragma once

#include "platform/Utf8Stream.h"

#include <string_view>

#ifdef _WIN32
#include <array>
#include <string>
#endif

namespace platform {

#ifndef _WIN32
// On Linux servers write UTF-8.
using ServerTextDecoder = TUtf8Stream;
#else
// Turns one stream of the server's bytes, text in an 8-bit or double-byte Windows code page, into
// UTF-8 chunk by chunk the way a stateful decoder would: a character split over two chunks comes
// out whole with the second one, and a byte that cannot be decoded comes out as U+FFFD. NUL bytes
// come out as NUL bytes.
class ServerTextDecoder {
public:
    // codePage 0 takes the system's ANSI code page (CP_ACP), which console servers write in; a
    // system whose ANSI code page is UTF-8 (65001) gets the UTF-8 stream. Throws
    // std::invalid_argument for a code page that is neither of these kinds.
    explicit ServerTextDecoder(unsigned codePage = 0);
    // The UTF-8 for `bytes`, following what earlier chunks left unfinished. The result points
    // into `bytes` or into this object, and holds until the next call. Throws std::bad_alloc,
    // changing nothing, when there is no memory for the text.
    std::string_view take(std::string_view bytes);

private:
    // Decodes text, which follows nothing left unfinished, keeping an unfinished end for later.
    std::string_view decode(std::string_view text);
    // Whole characters from the start of text, and how many bytes they take.
    std::size_t wholeCharacters(std::string_view text) const noexcept;
    // Decodes text into text_ one character at a time, the slow way that copes with every byte.
    void decodeEachCharacter(std::string_view text);
    // Appends the one character, or nothing and false when it does not decode.
    bool appendDecoded(std::string_view character);

    unsigned codePage_;
    std::array<bool, 256> leadByte_{};
    TUtf8Stream utf8_;
    // A lead byte that the last chunk ended on.
    std::string pending_;
    std::wstring wide_;
    std::string text_;
};
#endif

} // namespace platform
