#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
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

// CPU time of this whole process (all its threads, user and kernel) so far.
double processCpuSeconds();

// CPU time of each live thread of this process so far, by the system's id for the thread.
using ThreadCpuTimes = std::map<unsigned long, double>;
ThreadCpuTimes threadCpuSeconds();

// Between two readings, the CPU time of the threads that ended meanwhile (the transcript's helpers,
// each of which compresses a block or makes a new one ready and ends): the process's CPU time less
// what the threads still alive at the second reading took.
double endedThreadsCpuSeconds(double processBefore, const ThreadCpuTimes& threadsBefore, double processAfter,
    const ThreadCpuTimes& threadsAfter);

// A reader doing nothing but 8192-byte reads of `bytes` of the test server's output of the given
// shape (a test server action such as "lines"): its rate and the CPU time it took, both from the
// first byte on. The CPU time is the floor under any reader of that output in 8192-byte chunks.
struct RawPipeRun {
    double mbps = 0;
    double cpuSeconds = 0;
};
RawPipeRun rawPipe(std::size_t bytes, const std::string& shape = "lines");

// A benchmark's main: runs body and returns its exit code; an error it throws is printed on
// standard error after the benchmark's name, and the exit code is then 1.
int runReportingErrors(const char* name, const std::function<int()>& body);

} // namespace bench
