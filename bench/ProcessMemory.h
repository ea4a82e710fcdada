#pragma once

#include <string>

namespace bench {

// A field of /proc/self/status in KiB, e.g. "VmRSS:".
long statusKiB(const std::string& field);

// Sets the peak resident size (VmHWM) back to the current one.
void resetPeakResidentSize();

} // namespace bench
