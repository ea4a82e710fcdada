#pragma once

#include "platform/MainThreadInvoker.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {

// A main thread without an event loop: hand-overs wait in a queue until the thread that owns this
// object serves them. Used where no GUI runs, as in the server tests and benchmarks.
class ServedMainThread : public MainThreadInvoker {
public:
    void invoke(const std::function<void()>& function) override;

    // Serves hand-overs as they come until `done` returns true (checked after each one and at
    // least every few milliseconds) or `limit` has passed. Returns done().
    bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Serves everything that arrives within `time`.
    void serveFor(std::chrono::milliseconds time);
    // From now on hand-overs are refused, and waiting ones are dropped unrun.
    void close();

private:
    struct Request {
        const std::function<void()>* function;
        std::exception_ptr error;
        bool finished = false;
        bool refused = false;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request*> waiting_;
    bool closed_ = false;
};

} // namespace platform
