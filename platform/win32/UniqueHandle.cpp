#include "platform/win32/UniqueHandle.h"

#include "platform/SystemError.h"

#include <windows.h>

namespace platform::win32 {

void UniqueHandle::reset(void* handle) noexcept
{
    if (valid() && !::CloseHandle(handle_))
        reportSystemError("CloseHandle", lastSystemError());
    handle_ = handle;
}

} // namespace platform::win32
