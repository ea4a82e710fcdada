#include "platform/Processor.h"

#include "platform/SystemError.h"

#include <windows.h>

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
    Before = ::SetThreadIdealProcessor(::GetCurrentThread(), ::GetCurrentProcessorNumber());
    Held = Before != Refused;
    if (!Held)
        Error = static_cast<int>(::GetLastError());
}

ProcessorHold::~ProcessorHold()
{
    if (!Held)
        return;
    if (::SetThreadIdealProcessor(::GetCurrentThread(), Before) == Refused)
        reportSystemError("Cannot give a thread back its ideal processor", static_cast<int>(::GetLastError()));
}

} // namespace platform
