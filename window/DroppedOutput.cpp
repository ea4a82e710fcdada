#include "window/DroppedOutput.h"

#include "platform/ConsoleText.h"
#include "window/ProgramTexts.h"

namespace window {

void TDroppedOutput::Dropped(std::size_t bytes) noexcept
{
    Bytes += bytes;
}

std::string TDroppedOutput::Notice() const
{
    return DroppedOutputText(Bytes) + platform::ConsoleLineEnd;
}

void TDroppedOutput::Reset()
{
    Bytes = 0;
    Told = 0;
}

} // namespace window
