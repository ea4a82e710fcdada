#include "platform/ChangeCounter.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is a plain 32-bit word");

std::uint32_t* word(std::atomic<std::uint32_t>& value)
{
    return reinterpret_cast<std::uint32_t*>(&value);
}

} // namespace

int ChangeCounter::wakeSleepers()
{
    if (::syscall(SYS_futex, word(Value), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0) < 0)
        return errno;
    return 0;
}

int ChangeCounter::sleepWhileSame(std::uint32_t seen, std::chrono::steady_clock::time_point deadline)
{
    // An absolute time on the monotonic clock, which steady_clock reads.
    const auto sinceEpoch = deadline.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    timespec until{};
    until.tv_sec = static_cast<time_t>(seconds.count());
    until.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    if (::syscall(SYS_futex, word(Value), FUTEX_WAIT_BITSET_PRIVATE, seen, &until, nullptr, FUTEX_BITSET_MATCH_ANY) == 0)
        return 0;
    // Moved on already, interrupted, or the deadline passed: the caller looks again.
    if (errno == EAGAIN || errno == EINTR || errno == ETIMEDOUT)
        return 0;
    return errno;
}

} // namespace platform
