#include "BenchSupport.h"

#include "platform/Pipe.h"
#include "platform/ServerProcess.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

namespace bench {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

void useTestServerScript(const std::string& script)
{
#ifdef _WIN32
    // Also sets the process environment, which the server inherits.
    if (::_putenv_s("VELMOR_TEST_SCRIPT", script.c_str()) != 0)
#else
    if (::setenv("VELMOR_TEST_SCRIPT", script.c_str(), 1) != 0)
#endif
        throw std::runtime_error("cannot set the test server's script");
}

double processCpuSeconds()
{
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user))
        throw std::runtime_error("GetProcessTimes failed");
    auto toSeconds = [](const FILETIME& time) {
        return ((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
    };
    return toSeconds(kernel) + toSeconds(user);
#else
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        throw std::runtime_error("getrusage failed");
    auto toSeconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
#endif
}

RawPipeRun rawPipe(std::size_t bytes, const std::string& shape)
{
    useTestServerScript(shape + ":" + std::to_string(bytes));
    auto input = platform::makePipe();
    auto output = platform::makePipe();
    auto process = platform::ServerProcess::launch(VELMOR_TEST_SERVER, "", input.read, output.write, output.write);
    output.write.reset();
    std::array<char, 8192> buffer;
    std::size_t received = platform::readPipe(output.read, buffer);
    const auto start = Clock::now();
    const double cpuAtStart = processCpuSeconds();
    while (received < bytes) {
        const std::size_t count = platform::readPipe(output.read, buffer);
        if (count == 0)
            throw std::runtime_error("the test server's output ended early");
        received += count;
    }
    const RawPipeRun run{received / MB / seconds(Clock::now() - start), processCpuSeconds() - cpuAtStart};
    process.killAndReap();
    return run;
}

int runReportingErrors(const char* name, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name, error.what());
        return 1;
    }
}

} // namespace bench
