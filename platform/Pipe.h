#pragma once

#include "platform/SystemTypes.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// One end of an anonymous pipe, owned.
using PipeEnd = SystemHandle;

struct Pipe {
    PipeEnd read;
    PipeEnd write;
};

// A new anonymous pipe; no child process inherits either end unless it is handed over as one of
// its standard streams. Throws std::system_error.
Pipe makePipe();

// A second handle for the same end, not inherited either. Throws std::system_error.
PipeEnd duplicatePipeEnd(const PipeEnd& end);

// Reads what is waiting, at most buffer.size() bytes; retried when interrupted. 0 on failure or end.
std::size_t readPipe(const PipeEnd& end, std::span<char> buffer) noexcept;

// Makes reads and writes of this end return at once instead of waiting for data or room. Throws
// std::system_error.
void setNonBlocking(const PipeEnd& end);

// Writes as much of data as a non-blocking end takes now, retried when interrupted. Returns how
// many bytes the pipe took, 0 when it is full. Throws std::system_error when the write fails.
std::size_t writePipeSome(const PipeEnd& end, std::string_view data);

} // namespace platform
