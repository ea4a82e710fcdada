#include "BenchSupport.h"

#include "platform/Pipe.h"
#include "platform/ServerProcess.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace bench {

double seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

void useTestServerScript(const std::string& script)
{
    if (::setenv("VELMOR_TEST_SCRIPT", script.c_str(), 1) != 0)
        throw std::runtime_error("setenv failed");
}

long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        long value = 0;
        if (name == field && status >> value)
            return value;
        status.ignore(1 << 20, '\n');
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

void resetPeakResidentSize()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5" << std::flush;
    if (!clearRefs)
        throw std::runtime_error("cannot reset the peak resident size through /proc/self/clear_refs");
}

double rawPipeMBps(std::size_t bytes, const std::string& shape)
{
    useTestServerScript(shape + ":" + std::to_string(bytes));
    auto input = platform::makePipe();
    auto output = platform::makePipe();
    auto process = platform::ServerProcess::launch(VELMOR_TEST_SERVER, "", input.read, output.write, output.write);
    output.write.reset();
    std::array<char, 8192> buffer;
    std::size_t received = platform::readPipe(output.read, buffer);
    const auto start = Clock::now();
    while (received < bytes) {
        const std::size_t count = platform::readPipe(output.read, buffer);
        if (count == 0)
            throw std::runtime_error("the test server's output ended early");
        received += count;
    }
    const double rate = received / MB / seconds(Clock::now() - start);
    process.killAndReap();
    return rate;
}

} // namespace bench
