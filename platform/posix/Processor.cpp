#include "platform/Processor.h"

#include <cerrno>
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

} // namespace platform
