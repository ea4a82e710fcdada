#include "BenchSupport.h"

#include "platform/Pipe.h"
#include "platform/ServerProcess.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#ifdef _WIN32
#include "platform/win32/UniqueHandle.h"

#include <windows.h>
#include <tlhelp32.h>
#else
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#endif

namespace bench {

#ifdef _WIN32
namespace {

double toSeconds(const FILETIME& time)
{
    return ((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / 1e7;
}

} // namespace
#endif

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
    return toSeconds(kernel) + toSeconds(user);
#else
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        throw std::runtime_error("getrusage failed");
    auto toSeconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime);
#endif
}

ThreadCpuTimes threadCpuSeconds()
{
    ThreadCpuTimes times;
#ifdef _WIN32
    const platform::win32::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    if (!snapshot)
        throw std::runtime_error("CreateToolhelp32Snapshot failed");
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Thread32First(snapshot.get(), &entry); more; more = ::Thread32Next(snapshot.get(), &entry)) {
        if (entry.th32OwnerProcessID != ::GetCurrentProcessId())
            continue;
        // A thread that ended since the snapshot has no figures left to read.
        const platform::win32::UniqueHandle thread(
            ::OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID));
        FILETIME created, exited, kernel, user;
        if (thread && ::GetThreadTimes(thread.get(), &created, &exited, &kernel, &user))
            times[entry.th32ThreadID] = toSeconds(kernel) + toSeconds(user);
    }
#else
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream schedstat(task.path() / "schedstat");
        double nanoseconds = 0;
        if (schedstat >> nanoseconds)
            times[std::stoul(task.path().filename().string())] = nanoseconds / 1e9;
    }
#endif
    return times;
}

double endedThreadsCpuSeconds(double processBefore, const ThreadCpuTimes& threadsBefore, double processAfter,
    const ThreadCpuTimes& threadsAfter)
{
    double liveThreads = 0;
    for (const auto& [thread, seconds] : threadsAfter) {
        const auto before = threadsBefore.find(thread);
        liveThreads += seconds - (before != threadsBefore.end() ? before->second : 0);
    }
    return std::max(0.0, processAfter - processBefore - liveThreads);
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
