#include "window/CommandFailure.h"

#include "platform/FailureReason.h"
#include "window/ProgramTexts.h"

#include <stdexcept>

namespace window {

std::string FailureText(std::string_view action, const std::exception& error)
{
    if (platform::namesWhatFailed(error))
        return error.what();
    return std::string(action) + ": " + platform::failureReason(error);
}

std::string CommandFailureText(const std::exception& error)
{
    return FailureText(CommandFailedAction, error);
}

void RethrowAsFailureOf(std::string_view action)
{
    try {
        throw;
    } catch (const std::exception& error) {
        if (platform::namesWhatFailed(error))
            throw;
        throw std::runtime_error(FailureText(action, error));
    }
}

} // namespace window
