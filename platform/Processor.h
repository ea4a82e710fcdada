#pragma once

namespace platform {

// The processor that the calling thread runs on now, or -1 when the system cannot tell.
int currentProcessor() noexcept;

// Asks the system to run the calling thread on `processor` from now on: held there on Linux (an
// affinity of that one processor), preferred on Windows (the thread's ideal processor). Returns 0,
// or the system's error number when it refuses.
int runOnProcessor(int processor) noexcept;

// Keeps the calling thread on the processor it runs on now for as long as the hold lives, as
// runOnProcessor() does, then gives it back the processors it had before (Windows: its ideal
// processor). Meant for a sleep in which another thread takes turns with this one: woken by it,
// this thread is not moved to another processor, which the other would then have to wake across.
// On Linux a thread or process started under the hold would inherit it. A refusal of the system
// is kept in error() (the thread then runs as before); one to give the processors back is reported.
class ProcessorHold {
public:
    ProcessorHold() noexcept;
    ~ProcessorHold();
    ProcessorHold(const ProcessorHold&) = delete;
    ProcessorHold& operator=(const ProcessorHold&) = delete;

    int error() const noexcept { return Error; }

private:
    int Error = 0;
    bool Held = false;
#ifdef _WIN32
    // The thread's ideal processor before the hold.
    unsigned long Before = 0;
#else
    // The thread's processors before the hold, a cpu_set_t (which needs <sched.h>).
    alignas(8) unsigned char Before[128];
#endif
};

} // namespace platform
