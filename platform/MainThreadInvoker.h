#pragma once

#include <functional>
#include <stdexcept>

namespace platform {

// Thrown by MainThreadInvoker::invoke when the main thread no longer serves hand-overs.
class HandOverRefused : public std::runtime_error {
public:
    HandOverRefused() : std::runtime_error("The main thread no longer takes hand-overs") {}
};

// Runs a function on the program's main thread and blocks the calling thread until it has run.
// An exception thrown by the function is thrown again in the calling thread. Once the main thread
// stops serving (its window is gone), invoke() throws HandOverRefused instead of running it.
class MainThreadInvoker {
public:
    virtual ~MainThreadInvoker() = default;
    virtual void invoke(const std::function<void()>& function) = 0;
};

} // namespace platform
