// Plays a runaway server for the memory benchmark: prints VELMOR_FLOOD_BYTES bytes of numbered
// lines (FloodLines.h) on standard output in writes of 64 KiB, timing each, then writes
// "longest_write_ms=X" (the longest time one write was blocked) to the file VELMOR_FLOOD_REPORT
// and waits until it is killed.
#include "FloodLines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main()
{
    const char* bytesText = std::getenv("VELMOR_FLOOD_BYTES");
    const char* reportPath = std::getenv("VELMOR_FLOOD_REPORT");
    if (!bytesText || !reportPath)
        return 2;
    const unsigned lines = static_cast<unsigned>(std::strtoull(bytesText, nullptr, 10) / bench::FloodLineLength);
    constexpr unsigned LinesPerWrite = 64 * 1024 / bench::FloodLineLength;
    std::string block;
    double longestMs = 0;
    for (unsigned number = 1; number <= lines;) {
        block.clear();
        for (unsigned i = 0; i < LinesPerWrite && number <= lines; ++i)
            bench::appendFloodLine(block, number++);
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t done = 0; done < block.size();) {
            const ssize_t count = ::write(1, block.data() + done, block.size() - done);
            if (count <= 0)
                return 3;
            done += static_cast<std::size_t>(count);
        }
        longestMs = std::max(longestMs,
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (std::FILE* report = std::fopen(reportPath, "w")) {
        std::fprintf(report, "longest_write_ms=%.1f\n", longestMs);
        std::fclose(report);
    }
    for (;;)
        ::pause();
}
