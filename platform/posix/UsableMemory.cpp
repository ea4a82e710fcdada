#include "platform/UsableMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

std::uint64_t usableMemoryBytes() noexcept
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    std::uint64_t usable = 0;
    if (pages > 0 && pageSize > 0)
        usable = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    // An address-space limit (ulimit -v, prlimit --as) ends allocations long before memory does.
    // Without it, or when it cannot be read, the machine's memory is all there is to go by.
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        const auto limit = static_cast<std::uint64_t>(space.rlim_cur);
        usable = usable == 0 ? limit : std::min(usable, limit);
    }
    return usable;
}

void shareHeapsAmongThreads() noexcept
{
#if defined(__GLIBC__)
    // The main thread's heap and one more, shared by the workers.
    if (::mallopt(M_ARENA_MAX, 2) != 1)
        std::fputs("VelmorWrapper: the C library refused to share its heaps among threads\n", stderr);
#endif
}

} // namespace platform
