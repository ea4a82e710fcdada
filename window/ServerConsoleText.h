#pragma once

#include "platform/ServerTextDecoder.h"

#include <string>
#include <string_view>

namespace window {

// The server's bytes as the console shows them: valid UTF-8, decoded with one decoder per stream
// so that a character split over two chunks shows whole, and without NUL bytes (the rest of such
// a chunk shows). Each result holds until the next call.
class TServerConsoleText {
public:
    // What marks a chunk of the server's error output in the console.
    static constexpr std::string_view kErrorMark = "ERROR: ";

    std::string_view Output(std::string_view bytes);
    // The chunk's text without its mark.
    std::string_view Error(std::string_view bytes);
    // A new run: nothing left over from the last one.
    void Reset();

private:
    std::string_view WithoutNul(std::string_view text);

    platform::ServerTextDecoder OutputText;
    platform::ServerTextDecoder ErrorText;
    // A chunk with its NUL bytes left out, when it had any.
    std::string NulFreeText;
};

} // namespace window
