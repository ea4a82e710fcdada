#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace platform {

// A number that threads sleep on until another thread moves it on: how the two sides of a
// hand-over wake each other. On Linux a sleeper is a futex on the number itself, so waking takes
// no lock that the woken thread would then have to win.
// A wait may first yield for `spin`, looking at the number, before it sleeps. The waits may return
// early; callers check what they wait for and wait again. They throw std::system_error when the
// system refuses the wait.
class ChangeCounter {
public:
    ChangeCounter() = default;
    ChangeCounter(const ChangeCounter&) = delete;
    ChangeCounter& operator=(const ChangeCounter&) = delete;

    std::uint32_t value() const noexcept { return Value.load(std::memory_order_acquire); }
    // Adds one and wakes every thread that sleeps on the counter.
    void advance();
    // Waits while the counter still holds `seen`.
    void waitForChange(std::uint32_t seen, std::chrono::microseconds spin = {});
    // The same, giving up at `deadline`.
    void waitForChangeUntil(
        std::uint32_t seen, std::chrono::steady_clock::time_point deadline, std::chrono::microseconds spin = {});

private:
    // Yields while the counter holds `seen`, at most `spin`; returns whether it still does.
    bool sameAfterSpin(std::uint32_t seen, std::chrono::microseconds spin) const;
    // The system's part: sleeps while the counter holds `seen`, until woken or `deadline`.
    void sleepWhileSame(std::uint32_t seen, const std::chrono::steady_clock::time_point* deadline);

    std::atomic<std::uint32_t> Value{0};
#ifdef _WIN32
    // An SRWLOCK and a CONDITION_VARIABLE, each one pointer, without pulling in <windows.h>.
    void* Lock = nullptr;
    void* Changed = nullptr;
#endif
};

// How long a side of a hand-over that waits for the other side's turn yields before it sleeps.
// Linux: not at all, a futex wake-up costs less than the spinning. Windows: a wake-up through the
// system costs more than the other side's turn (under Wine 11-12 MB/s through the window with the
// spin, 8-9 without, for about the same CPU time).
#ifdef _WIN32
inline constexpr std::chrono::microseconds WorthSpinningForTheOtherSide{40};
#else
inline constexpr std::chrono::microseconds WorthSpinningForTheOtherSide{0};
#endif

} // namespace platform
