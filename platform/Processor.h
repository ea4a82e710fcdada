#pragma once

namespace platform {

// The processor that the calling thread runs on now, or -1 when the system cannot tell.
int currentProcessor() noexcept;

// Asks the system to run the calling thread on `processor` from now on: held there on Linux (an
// affinity of that one processor), preferred on Windows (the thread's ideal processor). Returns 0,
// or the system's error number when it refuses.
int runOnProcessor(int processor) noexcept;

} // namespace platform
