#include "platform/ChangeCounter.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t), "a futex is a plain 32-bit word");

std::uint32_t* word(std::atomic<std::uint32_t>& value)
{
    return reinterpret_cast<std::uint32_t*>(&value);
}

} // namespace

void ChangeCounter::advance()
{
    Value.fetch_add(1, std::memory_order_release);
    if (::syscall(SYS_futex, word(Value), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0) < 0)
        throw std::system_error(errno, std::generic_category(), "Cannot wake the other thread");
}

void ChangeCounter::sleepWhileSame(std::uint32_t seen, const std::chrono::steady_clock::time_point* deadline)
{
    // An absolute time on the monotonic clock, which steady_clock reads.
    timespec until{};
    if (deadline) {
        const auto sinceEpoch = deadline->time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
        until.tv_sec = static_cast<time_t>(seconds.count());
        until.tv_nsec = static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds).count());
    }
    if (::syscall(SYS_futex, word(Value), FUTEX_WAIT_BITSET_PRIVATE, seen, deadline ? &until : nullptr, nullptr,
            FUTEX_BITSET_MATCH_ANY)
        == 0)
        return;
    // Moved on already, interrupted, or the deadline passed: the caller looks again.
    if (errno == EAGAIN || errno == EINTR || errno == ETIMEDOUT)
        return;
    throw std::system_error(errno, std::generic_category(), "Cannot wait for the other thread");
}

} // namespace platform
