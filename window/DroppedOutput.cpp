#include "window/DroppedOutput.h"

#include "platform/ConsoleText.h"

namespace window {

void TDroppedOutput::Dropped(std::size_t bytes) noexcept
{
    Bytes += bytes;
}

std::string TDroppedOutput::Notice() const
{
    return "(Not enough memory: " + std::to_string(Bytes) + " bytes of output dropped.)" + platform::ConsoleLineEnd;
}

void TDroppedOutput::Reset()
{
    Bytes = 0;
    Told = 0;
}

} // namespace window
