#include "platform/ChangeCounter.h"

#include <thread>

namespace platform {

bool ChangeCounter::sameAfterSpin(std::uint32_t seen, std::chrono::microseconds spin) const
{
    if (spin.count() <= 0)
        return value() == seen;
    const auto until = std::chrono::steady_clock::now() + spin;
    for (int turn = 1; value() == seen; ++turn) {
        if (turn % 8 == 0 && std::chrono::steady_clock::now() > until)
            return true;
        std::this_thread::yield();
    }
    return false;
}

void ChangeCounter::waitForChange(std::uint32_t seen, std::chrono::microseconds spin)
{
    if (sameAfterSpin(seen, spin))
        sleepWhileSame(seen, nullptr);
}

void ChangeCounter::waitForChangeUntil(
    std::uint32_t seen, std::chrono::steady_clock::time_point deadline, std::chrono::microseconds spin)
{
    if (sameAfterSpin(seen, spin))
        sleepWhileSame(seen, &deadline);
}

} // namespace platform
