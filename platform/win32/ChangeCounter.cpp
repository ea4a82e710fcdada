#include "platform/ChangeCounter.h"

#include <windows.h>

namespace platform {

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

int ChangeCounter::wakeSleepers()
{
    // Taken and let go after the change, so that a sleeper cannot miss it between its look and its
    // sleep. Neither call can fail.
    AcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&Lock));
    ReleaseSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&Lock));
    WakeAllConditionVariable(reinterpret_cast<CONDITION_VARIABLE*>(&Changed));
    return 0;
}

int ChangeCounter::sleepWhileSame(std::uint32_t seen, std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    auto* lock = reinterpret_cast<SRWLOCK*>(&Lock);
    AcquireSRWLockExclusive(lock);
    const bool slept = value() != seen
        || SleepConditionVariableSRW(reinterpret_cast<CONDITION_VARIABLE*>(&Changed), lock, static_cast<DWORD>(left.count()), 0);
    const DWORD error = slept ? ERROR_SUCCESS : ::GetLastError();
    ReleaseSRWLockExclusive(lock);
    return error == ERROR_TIMEOUT ? 0 : static_cast<int>(error);
}

} // namespace platform
