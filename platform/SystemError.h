#pragma once

#include <string>
#include <string_view>

namespace platform {

// A system error number: an errno value on POSIX, a GetLastError() code on Windows.
int lastSystemError() noexcept;

// The system's text for an error number, e.g. "Permission denied", without a line break.
std::string systemErrorText(int error);
// The same for an error about `subject` (a file), which Windows' texts may name where they hold
// "%1" ("%1 is not a valid Win32 application.").
std::string systemErrorText(int error, std::string_view subject);

// Reports a failed system call that the program carries on after: a line on standard error.
void reportSystemError(std::string_view what, int error);

} // namespace platform
