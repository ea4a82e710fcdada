#pragma once

#include <cstddef>
#include <memory>

namespace platform {

// A large buffer of `size` bytes (a power of two), in huge pages where the system offers them,
// and with every page touched already, so that writing into it later costs no page fault.
// Throws std::bad_alloc.
std::shared_ptr<char[]> makeLargeBuffer(std::size_t size);

} // namespace platform
