#pragma once

#include <string>

namespace platform {

// The folder of the running executable with its trailing "/", e.g. "/opt/velmor/".
// Throws std::system_error when /proc/self/exe cannot be read.
std::string ExecutableFolder();

} // namespace platform
