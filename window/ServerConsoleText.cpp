#include "window/ServerConsoleText.h"

#include "platform/ByteSearch.h"

#include <algorithm>
#include <iterator>

namespace window {

std::string_view TServerConsoleText::Output(std::string_view bytes)
{
    return WithoutNul(OutputText.take(bytes));
}

std::string_view TServerConsoleText::Error(std::string_view bytes)
{
    return WithoutNul(ErrorText.take(bytes));
}

void TServerConsoleText::Reset()
{
    OutputText = platform::ServerTextDecoder();
    ErrorText = platform::ServerTextDecoder();
}

std::string_view TServerConsoleText::WithoutNul(std::string_view text)
{
    if (!platform::containsByte(text, '\0'))
        return text;
    NulFreeText.clear();
    std::remove_copy(text.begin(), text.end(), std::back_inserter(NulFreeText), '\0');
    return NulFreeText;
}

} // namespace window
