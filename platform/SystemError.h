#pragma once

#include <string>
#include <string_view>

namespace platform {

// The system's text for an errno value, e.g. "Permission denied".
std::string systemErrorText(int error);

// Reports a failed system call that the program carries on after: a line on standard error.
void reportSystemError(std::string_view what, int error);

} // namespace platform
