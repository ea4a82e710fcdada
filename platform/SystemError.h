#pragma once

#include <string>
#include <string_view>

namespace platform {

// A system error number: an errno value on POSIX, a GetLastError() code on Windows.
int lastSystemError() noexcept;

// The system's text for an error number, e.g. "Permission denied", without a line break.
std::string systemErrorText(int error);

// Reports a failed system call that the program carries on after: a line on standard error.
void reportSystemError(std::string_view what, int error);

} // namespace platform
