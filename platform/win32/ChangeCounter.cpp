#include "platform/ChangeCounter.h"

#include <windows.h>

#include <chrono>
#include <system_error>

namespace platform {
namespace {

// How long a wait yields, looking at the counter, before it sleeps: here a sleep and its wake-up
// through the system cost more than the other side's turn of a hand-over (under Wine, 11-12 MB/s
// through the window with the spin, 8-9 without, for about the same CPU time).
constexpr auto SpinTime = std::chrono::microseconds(40);

// Yields while the counter holds `seen`, at most SpinTime; returns whether it still does.
bool sameAfterSpin(const std::atomic<std::uint32_t>& value, std::uint32_t seen)
{
    const auto until = std::chrono::steady_clock::now() + SpinTime;
    for (int turn = 1; value.load(std::memory_order_acquire) == seen; ++turn) {
        if (turn % 8 == 0 && std::chrono::steady_clock::now() > until)
            return true;
        ::SwitchToThread();
    }
    return false;
}

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

// Sleeps on `changed` while the counter holds `seen`, at most `milliseconds` at a time.
void sleepWhileSame(const std::atomic<std::uint32_t>& value, std::uint32_t seen, void*& lock, void*& changed,
    DWORD milliseconds)
{
    auto* srw = reinterpret_cast<SRWLOCK*>(&lock);
    AcquireSRWLockExclusive(srw);
    const bool slept = value.load(std::memory_order_acquire) != seen
        || SleepConditionVariableSRW(reinterpret_cast<CONDITION_VARIABLE*>(&changed), srw, milliseconds, 0);
    const DWORD error = slept ? ERROR_SUCCESS : ::GetLastError();
    ReleaseSRWLockExclusive(srw);
    if (error != ERROR_SUCCESS && error != ERROR_TIMEOUT)
        throw std::system_error(static_cast<int>(error), std::system_category(), "Cannot wait for the other thread");
}

} // namespace

void ChangeCounter::advance()
{
    // Under the lock, so that a sleeper cannot miss it between its look and its sleep.
    AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&Lock));
    Value.fetch_add(1, std::memory_order_release);
    ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&Lock));
    WakeAllConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&Changed));
}

void ChangeCounter::waitForChange(std::uint32_t seen)
{
    if (sameAfterSpin(Value, seen))
        sleepWhileSame(Value, seen, Lock, Changed, INFINITE);
}

void ChangeCounter::waitForChangeUntil(std::uint32_t seen, std::chrono::steady_clock::time_point deadline)
{
    if (!sameAfterSpin(Value, seen))
        return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() > 0)
        sleepWhileSame(Value, seen, Lock, Changed, static_cast<DWORD>(left.count()));
}

} // namespace platform
