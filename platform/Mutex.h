#pragma once

#ifndef _WIN32
#include <mutex>
#endif

namespace platform {

#ifdef _WIN32
// A lock for std::lock_guard that holds no system resource. std::mutex over the MinGW thread
// library allocates memory at its first lock and an event at its first contention, and its
// destructor frees neither: every controller would leave some behind. A slim reader/writer lock
// needs nothing to be freed.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() noexcept;
    bool try_lock() noexcept;
    void unlock() noexcept;

private:
    // An SRWLOCK, which is one pointer, without pulling in <windows.h>.
    void* lock_ = nullptr;
};
#else
using Mutex = std::mutex;
#endif

} // namespace platform
