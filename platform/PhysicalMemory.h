#pragma once

#include <cstdint>

namespace platform {

// The machine's physical memory in bytes, or 0 when the system cannot tell.
std::uint64_t physicalMemoryBytes() noexcept;

} // namespace platform
