#pragma once

#include <string>
#include <string_view>

namespace platform {

// Whether bytes are valid UTF-8 as a whole: no invalid sequence and no character cut off at the end.
bool isUtf8(std::string_view bytes) noexcept;

// Makes one stream of the server's bytes into valid UTF-8, chunk by chunk, the way a stateful
// decoder would show it: a character split over two chunks comes out whole with the second one,
// and each invalid sequence comes out as U+FFFD. Valid text costs a check and no copy.
class TUtf8Stream {
public:
    // The valid UTF-8 for `bytes`, following what earlier chunks left unfinished. The result
    // points into `bytes` or into this object, and holds until the next call. Throws
    // std::bad_alloc, changing nothing, when there is no memory for the repaired text.
    std::string_view take(std::string_view bytes);

private:
    std::string_view repair(std::string_view bytes, std::size_t validUpTo);

    // The start of a character that the last chunk ended in the middle of.
    std::string Pending;
    std::string Repaired;
};

} // namespace platform
