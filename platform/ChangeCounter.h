#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

// A number that threads sleep on until another thread moves it on: how the two sides of a
// hand-over wake each other. On Linux a sleeper is a futex on the number itself, so waking takes
// no lock that the woken thread would then have to win; on Windows a wait yields for a moment
// before it sleeps, since there a wake-up costs more than the other side's turn.
// The waits may return early; callers check what they wait for and wait again. They throw
// std::system_error when the system refuses the wait.
class ChangeCounter {
public:
    ChangeCounter() = default;
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    std::uint32_t value() const noexcept { return Value.load(std::memory_order_acquire); }
    // Adds one and wakes every thread that sleeps on the counter.
    void advance();
    // Sleeps while the counter still holds `seen`.
    void waitForChange(std::uint32_t seen);
    // The same, giving up at `deadline`.
    void waitForChangeUntil(std::uint32_t seen, std::chrono::steady_clock::time_point deadline);

private:
    std::atomic<std::uint32_t> Value{0};
#ifdef _WIN32
    // An SRWLOCK and a CONDITION_VARIABLE, each one pointer, without pulling in <windows.h>.
    void* Lock = nullptr;
    void* Changed = nullptr;
#endif
};

} // namespace platform
