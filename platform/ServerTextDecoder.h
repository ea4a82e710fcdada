#pragma once

#include <string_view>

#ifndef _WIN32
#include "platform/Utf8Stream.h"
#else
#include <string>
#endif

namespace platform {

#ifndef _WIN32
// On Linux servers write UTF-8.
using ServerTextDecoder = TUtf8Stream;
#else
// Turns one stream of the server's bytes, text in an 8-bit or double-byte Windows code page, into
// UTF-8 chunk by chunk the way a stateful decoder would: a character split over two chunks comes
// out whole with the second one, and a byte that cannot be decoded comes out as U+FFFD.
class ServerTextDecoder {
public:
    // codePage 0 takes the system's ANSI code page (CP_ACP), which console servers write in.
    explicit ServerTextDecoder(unsigned codePage = 0);
    // The UTF-8 for `bytes`, following what earlier chunks left unfinished. Holds until the next call.
    std::string_view take(std::string_view bytes);

private:
    unsigned codePage_;
    // A lead byte that the last chunk ended on.
    std::string pending_;
    std::string text_;
};
#endif

} // namespace platform
