#include "platform/UsableMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

#if defined(_WIN32)

// A 32-bit program cannot use more than its address space, however much memory the machine has.
TEST(UsableMemory, IsTheMachinesMemoryOrTheAddressSpaceWhicheverIsLess)
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    ASSERT_TRUE(::GlobalMemoryStatusEx(&status));
    const std::uint64_t usable = platform::usableMemoryBytes();
    EXPECT_GT(usable, 0u);
    EXPECT_LE(usable, status.ullTotalPhys);
    if (sizeof(void*) == 4) {
        EXPECT_LE(usable, 4 * GiB);
    }
}

#else

std::uint64_t machineMemory()
{
    return static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Asked in a child, so that the limit set there binds nobody else.
std::uint64_t usableUnderAddressSpaceLimit(std::uint64_t limit)
{
    int channel[2];
    if (::pipe(channel) != 0)
        ADD_FAILURE() << "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        rlimit space{};
        ::getrlimit(RLIMIT_AS, &space);
        space.rlim_cur = limit;
        std::uint64_t usable = 0;
        if (::setrlimit(RLIMIT_AS, &space) == 0)
            usable = platform::usableMemoryBytes();
        const bool written = ::write(channel[1], &usable, sizeof usable) == sizeof usable;
        ::_exit(written ? 0 : 1);
    }
    ::close(channel[1]);
    std::uint64_t usable = 0;
    const bool read = ::read(channel[0], &usable, sizeof usable) == sizeof usable;
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not answer";
    return usable;
}

TEST(UsableMemory, IsTheMachinesMemoryOrTheAddressSpaceLimitWhicheverIsLess)
{
    rlimit space{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &space), 0);
    if (space.rlim_cur == RLIM_INFINITY) {
        EXPECT_EQ(platform::usableMemoryBytes(), machineMemory());
    }
    EXPECT_EQ(usableUnderAddressSpaceLimit(GiB), std::min(GiB, machineMemory()));
    EXPECT_EQ(usableUnderAddressSpaceLimit(1024 * GiB), machineMemory());
}

#endif

} // namespace
