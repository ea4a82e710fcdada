#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace bench {

// The memory benchmark's flood: line N (from 1, below 10^8) is N in 8 digits, a blank, 70 letters
// and digits drawn from N and LF, 80 bytes in all. Any stretch of it can be made again, and it
// compresses no better than about three quarters, so that compression alone cannot hold it.
inline constexpr std::size_t FloodLineLength = 80;

inline void appendFloodLine(std::string& text, unsigned number)
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    char line[96];
    std::snprintf(line, sizeof line, "%08u ", number % 100'000'000u);
    std::uint64_t state = 0x9E3779B97F4A7C15ULL * (number + 1);
    for (std::size_t at = 9; at < FloodLineLength - 1; ++at) {
        // xorshift64
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        line[at] = Alphabet[state & 63];
    }
    line[FloodLineLength - 1] = '\n';
    text.append(line, FloodLineLength);
}

} // namespace bench
