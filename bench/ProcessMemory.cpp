#include "ProcessMemory.h"

#include <fstream>
#include <stdexcept>

namespace bench {

long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        long value = 0;
        if (name == field && status >> value)
            return value;
        status.ignore(1 << 20, '\n');
    }
    throw std::runtime_error("no " + field + " in /proc/self/status");
}

void resetPeakResidentSize()
{
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5" << std::flush;
    if (!clearRefs)
        throw std::runtime_error("cannot reset the peak resident size through /proc/self/clear_refs");
}

} // namespace bench
