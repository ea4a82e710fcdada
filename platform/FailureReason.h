#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace platform {

// Why something failed, in words for the operator: what an error box says after the action
// ("Cannot start "<path>": <reason>"). The one place that turns a failure into such a reason.

// For a system error number (errno on POSIX, a GetLastError() code on Windows) about `subject`
// (a file, when there is one): the system's text; a process or thread the system would not make
// for want of room (EAGAIN) is "too many processes (<the system's text>)".
std::string failureReason(int systemError, std::string_view subject = {});

// For a caught exception: std::bad_alloc is "not enough memory", a std::system_error the reason
// for its error as above, anything else its own text.
std::string failureReason(const std::exception& error);

// Whether the exception's text already says what failed and why, as the operator should read it,
// rather than only why (std::bad_alloc, a system error) or a fault of the program (std::logic_error).
bool namesWhatFailed(const std::exception& error);

} // namespace platform
