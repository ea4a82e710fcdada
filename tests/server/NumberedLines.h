#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace servertest {

// The test server's numbered lines: line N (from 1) is N in 8 digits, a blank, a text padded to
// 70 characters and LF, 80 bytes in all. The test server prints them and the benchmarks check them.
class NumberedLines {
public:
    static constexpr std::size_t Length = 80;

    // Valid until the next call.
    std::string_view line(std::size_t number)
    {
        std::snprintf(text_, sizeof text_, "%08zu %-70s\n", number, "line of server output");
        return {text_, Length};
    }

private:
    char text_[Length + 1];
};

} // namespace servertest
