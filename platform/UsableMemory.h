#pragma once

#include <cstdint>

namespace platform {

// The memory this process can use, in bytes: the machine's physical memory, or the address space
// the process is allowed when that is less (a limit set on it, or a 32-bit process's own); 0 when
// the system cannot tell.
std::uint64_t usableMemoryBytes() noexcept;

} // namespace platform
