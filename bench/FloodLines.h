#pragma once

#include <cstdio>
#include <string>

namespace bench {

// The memory benchmark's flood: line N (from 1, below 10^8) is N in 8 digits, a blank, a text
// padded to 70 characters and LF, 80 bytes in all, so that any stretch of it can be made again.
inline constexpr std::size_t FloodLineLength = 80;

inline void appendFloodLine(std::string& text, unsigned number)
{
    char line[96];
    std::snprintf(line, sizeof line, "%08u %-70s\n", number % 100'000'000u, "line of server output");
    text.append(line, FloodLineLength);
}

} // namespace bench
