#pragma once

#include "platform/Mutex.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace server {

// Operator input that the server has not taken yet, oldest first. The main thread adds whole
// lines; the input thread hands the waiting bytes to the pipe as it takes them. A line is added
// whole or not at all, so lines reach the server in order and never glued to a part of another.
class TOutgoingQueue {
public:
    static constexpr std::size_t Limit = 1 << 20;

    // Adds Text after everything waiting. Throws std::runtime_error, adding nothing, when the
    // queue would then hold more than Limit bytes.
    void Add(std::string_view Text);
    // Offers the waiting bytes to `write`, which returns how many of them it took; those leave the
    // queue. Returns how many bytes still wait. Nothing is added meanwhile.
    std::size_t WriteSome(const std::function<std::size_t(std::string_view)>& write);
    void Clear();

private:
    platform::Mutex Mutex;
    std::string Waiting;
};

} // namespace server
