#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

// Synthetic server log text, the same for the same seed: lines from a few hundred message templates
// (joins and leaves, chat, warnings followed by stack-trace lines, periodic status with counters)
// with varying fields: timestamps advancing by milliseconds, player names and their addresses from a
// pool of a few hundred, coordinates, counters. Lines average about 98 characters, some 45 of them
// the time and thread in front.
class TServerLogText {
public:
    explicit TServerLogText(std::uint32_t seed);

    // Appends lines to `out` until it holds at least `bytes` more.
    void appendAtLeast(std::string& out, std::size_t bytes);

private:
    struct Player {
        std::string Name;
        std::string Address;
    };
    void appendLine(std::string& out);
    void appendPrefix(std::string& out, const char* thread, const char* level);

    std::mt19937 Random;
    std::vector<Player> Players;
    std::vector<std::string> Words;
    std::uint64_t Millis = 0;
    std::uint64_t Tick = 0;
    int OnlinePlayers = 40;
    int Entities = 5000;
    int Heap = 2000;
};

} // namespace bench
