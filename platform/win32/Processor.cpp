#include "platform/Processor.h"

#include <windows.h>

namespace platform {

int currentProcessor() noexcept
{
    return static_cast<int>(::GetCurrentProcessorNumber());
}

int runOnProcessor(int processor) noexcept
{
    if (::SetThreadIdealProcessor(::GetCurrentThread(), static_cast<DWORD>(processor)) == static_cast<DWORD>(-1))
        return static_cast<int>(::GetLastError());
    return 0;
}

} // namespace platform
