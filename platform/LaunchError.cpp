#include "platform/ServerProcess.h"

#include "platform/SystemError.h"

namespace platform {

LaunchError::LaunchError(const std::string& exePath, int error, const std::string& where)
    : std::runtime_error("Cannot start \"" + exePath + "\"" + (where.empty() ? "" : " in \"" + where + "\"") + ": "
        + systemErrorText(error, exePath))
{
}

StopError::StopError(int error) : std::runtime_error("Cannot stop Velmor: " + systemErrorText(error))
{
}

} // namespace platform
