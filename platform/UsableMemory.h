#pragma once

#include <cstdint>

namespace platform {

// The memory this process can use, in bytes: the machine's physical memory, or the address space
// the process is allowed when that is less (a limit set on it, or a 32-bit process's own); 0 when
// the system cannot tell.
std::uint64_t usableMemoryBytes() noexcept;

// Called once at start-up, before any thread is made. The C library may give each new thread a
// heap of its own, each reserving tens of megabytes of address space; the transcript's compression
// threads would then take address space that a limit on it (or a 32-bit process) does not have to
// spare. A few heaps shared by every thread cost nothing measurable at this program's thread count.
void shareHeapsAmongThreads() noexcept;

} // namespace platform
