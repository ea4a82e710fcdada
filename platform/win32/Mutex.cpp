#include "platform/Mutex.h"

#include <windows.h>

namespace platform {
namespace {

static_assert(sizeof(SRWLOCK) == sizeof(void*));

PSRWLOCK srwLock(void** lock)
{
    return reinterpret_cast<PSRWLOCK>(lock);
}

} // namespace

void Mutex::lock() noexcept
{
    ::AcquireSRWLockExclusive(srwLock(&lock_));
}

bool Mutex::try_lock() noexcept
{
    return ::TryAcquireSRWLockExclusive(srwLock(&lock_));
}

void Mutex::unlock() noexcept
{
    ::ReleaseSRWLockExclusive(srwLock(&lock_));
}

} // namespace platform
