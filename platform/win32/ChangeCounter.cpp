#include "platform/ChangeCounter.h"

#include <windows.h>

#include <system_error>

namespace platform {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

void ChangeCounter::advance()
{
    // Under the lock, so that a sleeper cannot miss it between its look and its sleep.
    AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&Lock));
    Value.fetch_add(1, std::memory_order_release);
    ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&Lock));
    WakeAllConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&Changed));
}

void ChangeCounter::sleepWhileSame(std::uint32_t seen, const std::chrono::steady_clock::time_point* deadline)
{
    DWORD milliseconds = INFINITE;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return;
        milliseconds = static_cast<DWORD>(left.count());
    }
    auto* lock = reinterpret_cast<SRWLOCK*>(&Lock);
    AcquireSRWLockExclusive(lock);
    const bool slept = value() != seen
        || SleepConditionVariableSRW(reinterpret_cast<CONDITION_VARIABLE*>(&Changed), lock, milliseconds, 0);
    const DWORD error = slept ? ERROR_SUCCESS : ::GetLastError();
    ReleaseSRWLockExclusive(lock);
    if (error != ERROR_SUCCESS && error != ERROR_TIMEOUT)
        throw std::system_error(static_cast<int>(error), std::system_category(), "Cannot wait for the other thread");
}

} // namespace platform
