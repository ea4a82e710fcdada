#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

// A number that threads sleep on until another thread moves it on: how the two sides of a
// hand-over wake each other. On Linux a sleeper is a futex on the number itself, so waking takes
// no lock that the woken thread would then have to win.
// The waits may return early; callers check what they wait for and wait again. A wait sleeps at
// once, also on Windows: under Wine a yield before each sleep, meant to catch the other side's turn
// without a wake-up, cost half again the CPU time of a flood through the window for no more
// throughput.
// Should the system refuse a wake-up or a sleep, the call returns the system's error number (0
// when it did its work). A wake-up is tried a second time first. From a refusal on, the counter
// relies on no wake-up: its sleepers look at the number every PollStep instead. And no sleep
// lasts longer than LostWakeUpLimit, so that a sleeper that was already asleep when a wake-up
// failed still comes back: a lost wake-up costs time, never a hand-over.
class ChangeCounter {
public:
    static constexpr std::chrono::milliseconds PollStep{1};
    static constexpr std::chrono::milliseconds LostWakeUpLimit{100};

    ChangeCounter() = default;
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    std::uint32_t value() const noexcept { return Value.load(std::memory_order_acquire); }
    // Adds one and wakes every thread that sleeps on the counter.
    [[nodiscard]] int advance();
    // Waits while the counter still holds `seen`.
    [[nodiscard]] int waitForChange(std::uint32_t seen);
    // The same, giving up at `deadline`.
    [[nodiscard]] int waitForChangeUntil(std::uint32_t seen, std::chrono::steady_clock::time_point deadline);

private:
    int waitWhileSame(std::uint32_t seen, const std::chrono::steady_clock::time_point* deadline);
    // The system's part: wakes every sleeper; the error number, or 0.
    int wakeSleepers();
    // The system's part: sleeps while the counter holds `seen`, until woken or `deadline`; the
    // error number of a refused sleep, or 0 (also when interrupted or past the deadline).
    int sleepWhileSame(std::uint32_t seen, std::chrono::steady_clock::time_point deadline);

    std::atomic<std::uint32_t> Value{0};
    // Set once the system has refused a wake-up or a sleep.
    std::atomic<bool> Polling{false};
#ifdef _WIN32
    // An SRWLOCK and a CONDITION_VARIABLE, each one pointer, without pulling in <windows.h>.
    void* Lock = nullptr;
    void* Changed = nullptr;
#endif
};

} // namespace platform
