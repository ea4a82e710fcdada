#pragma once

#include <string>

namespace platform {

// The folder of the running executable with its trailing separator, e.g. "/opt/velmor/" or
// "C:\Velmor\", as UTF-8. Throws std::system_error when the system cannot tell.
std::string ExecutableFolder();

} // namespace platform
