#include "platform/ChangeCounter.h"

#include <algorithm>
#include <thread>

namespace platform {

int ChangeCounter::advance()
{
    Value.fetch_add(1, std::memory_order_release);
    const int error = wakeSleepers();
    // Tried again at once; only when that fails too may a sleeper have to find the change itself.
    if (error != 0 && wakeSleepers() != 0)
        Polling.store(true, std::memory_order_release);
    return error;
}

int ChangeCounter::waitForChange(std::uint32_t seen)
{
    return waitWhileSame(seen, nullptr);
}

int ChangeCounter::waitForChangeUntil(std::uint32_t seen, std::chrono::steady_clock::time_point deadline)
{
    return waitWhileSame(seen, &deadline);
}

int ChangeCounter::waitWhileSame(std::uint32_t seen, const std::chrono::steady_clock::time_point* deadline)
{
    if (value() != seen)
        return 0;
    const auto now = std::chrono::steady_clock::now();
    const bool polling = Polling.load(std::memory_order_acquire);
    auto until = now + (polling ? std::chrono::steady_clock::duration(PollStep) : LostWakeUpLimit);
    if (deadline)
        until = std::min(until, *deadline);
    if (polling) {
        std::this_thread::sleep_until(until);
        return 0;
    }
    const int error = sleepWhileSame(seen, until);
    if (error != 0)
        Polling.store(true, std::memory_order_release);
    return error;
}

} // namespace platform
