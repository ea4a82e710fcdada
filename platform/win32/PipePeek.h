#pragma once

#include "platform/Pipe.h"

namespace platform {

// Looks whether data is waiting in an anonymous pipe without removing any and without waiting:
// Windows' pipes have no non-blocking reads of their own.
PipeState peekPipe(const PipeEnd& end) noexcept;

} // namespace platform
