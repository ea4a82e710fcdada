#include "platform/Processor.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <sched.h>

namespace platform {

int currentProcessor() noexcept
{
    return ::sched_getcpu();
}

int runOnProcessor(int processor) noexcept
{
    if (processor < 0 || processor >= CPU_SETSIZE)
        return EINVAL;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0 ? 0 : errno;
}

static_assert(sizeof(cpu_set_t) <= 128, "a cpu_set_t fits a hold's room");

ProcessorHold::ProcessorHold() noexcept
{
    cpu_set_t before;
    if (::sched_getaffinity(0, sizeof before, &before) != 0) {
        Error = errno;
        return;
    }
    const int processor = ::sched_getcpu();
    if (processor < 0) {
        Error = errno;
        return;
    }
    if (const int error = runOnProcessor(processor)) {
        Error = error;
        return;
    }
    std::memcpy(Before, &before, sizeof before);
    Held = true;
}

ProcessorHold::~ProcessorHold()
{
    if (!Held)
        return;
    cpu_set_t before;
    std::memcpy(&before, Before, sizeof before);
    if (::sched_setaffinity(0, sizeof before, &before) != 0)
        reportSystemError("Cannot give a thread back its processors", errno);
}

} // namespace platform
