#pragma once

#include <cstddef>
#include <string_view>

namespace demo {

enum class Stream { Output, Error };

// Writes text whole and at once, as a console server flushes a line; a console nobody listens to
// any more ends the server.
void writeAll(Stream stream, std::string_view text);

// Reads what standard input has, at most size bytes, waiting for it; 0 at its end or on failure.
std::size_t readInput(char* buffer, std::size_t size);

} // namespace demo
