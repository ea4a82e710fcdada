#pragma once

#include "platform/Mutex.h"

#include <cstddef>
#include <functional>
#include <optional>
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
    // queue would then hold more than Limit bytes, or with Failure() once it has failed.
    void Add(std::string_view Text);
    // Offers the waiting bytes to `write`, which returns how many of them it took; those leave the
    // queue. Returns how many bytes still wait. Nothing is added meanwhile. When `write` throws,
    // the queue fails before the exception goes on: what waits is dropped, and no line is taken
    // from then on, so none is taken that can no longer reach the server.
    std::size_t WriteSome(const std::function<std::size_t(std::string_view)>& write);
    void Clear();
    // "Cannot send to Velmor: <reason>" once a write has failed; nothing before.
    std::optional<std::string> Failure() const;

private:
    mutable platform::Mutex Mutex;
    std::string Waiting;
    std::optional<std::string> Failed;
};

} // namespace server
