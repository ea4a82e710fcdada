#include "platform/FailureReason.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

namespace platform {

std::string failureReason(int systemError, std::string_view subject)
{
    const std::string text = systemErrorText(systemError, subject);
#ifndef _WIN32
    // fork() and thread creation say EAGAIN when the user's processes or threads are at their limit.
    if (systemError == EAGAIN)
        return "too many processes (" + text + ")";
#endif
    return text;
}

std::string failureReason(const std::exception& error)
{
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return "not enough memory";
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        const std::error_code& code = system->code();
        // Thread creation reports EAGAIN in the portable category on every system.
        if (code == std::errc::resource_unavailable_try_again)
            return "too many processes (" + code.message() + ")";
        // The system's own numbers in its own words, with no line break (Windows' texts end in one).
        if (code.category() == std::system_category())
            return systemErrorText(code.value());
        return code.message();
    }
    return error.what();
}

bool namesWhatFailed(const std::exception& error)
{
    return !dynamic_cast<const std::bad_alloc*>(&error) && !dynamic_cast<const std::system_error*>(&error)
        && !dynamic_cast<const std::logic_error*>(&error);
}

} // namespace platform
