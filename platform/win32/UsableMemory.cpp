#include "platform/UsableMemory.h"

#include <windows.h>

#include <algorithm>

namespace platform {

std::uint64_t usableMemoryBytes() noexcept
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return 0;
    // A 32-bit program has 2 GB of address space (4 GB when large-address-aware on 64-bit
    // Windows), often less than the machine's memory.
    return std::min(status.ullTotalPhys, status.ullTotalVirtual);
}

void shareHeapsAmongThreads() noexcept
{
    // Every thread allocates from the one process heap already.
}

} // namespace platform
