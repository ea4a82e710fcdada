#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;
inline constexpr double MB = 1e6;

double seconds(Clock::duration span);

// The middle value of a few runs (the upper middle of an even count).
double median(std::vector<double> values);

// What the test server does when it is next started (it inherits the environment).
void useTestServerScript(const std::string& script);

// The raw pipe rate: a reader doing nothing but 8192-byte reads of `bytes` of the test server's
// output of the given shape (a test server action such as "lines"), timed from the first byte.
double rawPipeMBps(std::size_t bytes, const std::string& shape = "lines");

} // namespace bench
