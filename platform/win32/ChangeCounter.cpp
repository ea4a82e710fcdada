#include "platform/ChangeCounter.h"

#include <windows.h>

#include <system_error>

namespace platform {
namespace {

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
    sleepWhileSame(Value, seen, Lock, Changed, INFINITE);
}

void ChangeCounter::waitForChangeUntil(std::uint32_t seen, std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() > 0)
        sleepWhileSame(Value, seen, Lock, Changed, static_cast<DWORD>(left.count()));
}

} // namespace platform
