#pragma once

// The system's own kind of handle and process id under neutral names, so that callers of the
// platform layer never see a descriptor or a HANDLE.
#ifdef _WIN32
#include "platform/win32/UniqueHandle.h"
#else
#include "platform/UniqueFd.h"

#include <sys/types.h>
#endif

namespace platform {

#ifdef _WIN32
// An owned kernel handle.
using SystemHandle = win32::UniqueHandle;
// A DWORD, without pulling in <windows.h>.
using ProcessId = unsigned long;
#else
// An owned file descriptor.
using SystemHandle = UniqueFd;
using ProcessId = pid_t;
#endif

} // namespace platform
