#pragma once

#include <functional>
#include <stdexcept>
#include <string>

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

    // A fault of the system that the hand-over works its way round (it goes on, perhaps more
    // slowly) is told once to `report`, on the main thread, as a text for the error box. None is
    // told to an empty function. Main thread only.
    using FaultReport = std::function<void(const std::string& message)>;
    virtual void reportFaultsTo(FaultReport) {}
};

} // namespace platform
