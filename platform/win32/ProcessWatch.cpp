#include "platform/ProcessWatch.h"

#include "platform/SystemError.h"

#include <windows.h>

namespace platform {

std::optional<ProcessEnd> ProcessWatch::end()
{
    if (!handle_)
        return std::nullopt;
    switch (::WaitForSingleObject(handle_.get(), 0)) {
    case WAIT_TIMEOUT:
        return std::nullopt;
    case WAIT_OBJECT_0: {
        DWORD code = 0;
        if (::GetExitCodeProcess(handle_.get(), &code))
            return ProcessEnd{static_cast<int>(code), {}};
        break;
    }
    default:
        break;
    }
    reportSystemError("Cannot learn how the server ended", lastSystemError());
    // Left alone, a signalled handle would cut every pause short.
    handle_.reset();
    return std::nullopt;
}

} // namespace platform
