#include "platform/PhysicalMemory.h"

#include <windows.h>

namespace platform {

std::uint64_t physicalMemoryBytes() noexcept
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!::GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys;
}

} // namespace platform
