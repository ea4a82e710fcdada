#include "platform/Processor.h"

#include "platform/SystemError.h"

#include <windows.h>

#include <cstring>

namespace platform {
namespace {

constexpr DWORD Refused = static_cast<DWORD>(-1);

} // namespace

int currentProcessor() noexcept
{
    return static_cast<int>(::GetCurrentProcessorNumber());
}

int runOnProcessor(int processor) noexcept
{
    if (::SetThreadIdealProcessor(::GetCurrentThread(), static_cast<DWORD>(processor)) == Refused)
        return static_cast<int>(::GetLastError());
    return 0;
}

ProcessorHold::ProcessorHold() noexcept
{
    const DWORD before = ::SetThreadIdealProcessor(::GetCurrentThread(), ::GetCurrentProcessorNumber());
    if (before == Refused) {
        Error = static_cast<int>(::GetLastError());
        return;
    }
    std::memcpy(Before, &before, sizeof before);
    Held = true;
}

ProcessorHold::~ProcessorHold()
{
    if (!Held)
        return;
    DWORD before;
    std::memcpy(&before, Before, sizeof before);
    if (::SetThreadIdealProcessor(::GetCurrentThread(), before) == Refused)
        reportSystemError("Cannot give a thread back its ideal processor", static_cast<int>(::GetLastError()));
}

} // namespace platform
