#pragma once

#include "platform/SystemTypes.h"

#include <chrono>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// How a process ended: the code it passed to exit, or the signal that killed it. Windows has no
// signals: a process ended by another has the exit code given to it.
struct ProcessEnd {
    int exitCode = 0;
    // The signal's abbreviation with "SIG" in front, e.g. "SIGKILL" or "SIGSEGV"; its number for
    // a signal without one. Empty when the process exited.
    std::string signalName;

    bool killedBySignal() const { return !signalName.empty(); }
};

// Watches one child process for its end without reaping it: the child's id stays taken until its
// owner reaps it (on Windows: closes its own handle to it). A worker thread can wait for the end
// beside its pipes (see TThread::Pause). An empty watch watches nothing. Move-only.
class ProcessWatch {
public:
    // How often a waiter asks end() of a watch without a handle.
    static constexpr std::chrono::milliseconds AskInterval{200};

    ProcessWatch() = default;
    ProcessWatch(ProcessWatch&& other) noexcept
        : handle_(std::move(other.handle_))
        , process_(std::exchange(other.process_, 0))
        , failureReported_(other.failureReported_)
    {
    }
    ProcessWatch& operator=(ProcessWatch&& other) noexcept
    {
        handle_ = std::move(other.handle_);
        process_ = std::exchange(other.process_, 0);
        failureReported_ = other.failureReported_;
        return *this;
    }

    explicit operator bool() const { return handle_.valid() || process_ != 0; }

    // How the process ended; none while it runs or for an empty watch. Once the end cannot be
    // learnt any more (the process has been reaped), the watch empties itself. A failed look is
    // reported once and tried again at the next call.
    std::optional<ProcessEnd> end();

    // Readable (POSIX) or signalled (Windows) once the process has ended. Empty where the system
    // gives no such handle (POSIX without pidfds): the end then shows only to end(), which a
    // waiter asks every AskInterval.
    const SystemHandle& handle() const { return handle_; }

private:
    friend class ServerProcess;
    // `process` names the process for a watch that asks by its id (POSIX); 0 for none.
    explicit ProcessWatch(SystemHandle handle, ProcessId process = 0)
        : handle_(std::move(handle)), process_(process) {}

    SystemHandle handle_;
    ProcessId process_ = 0;
    bool failureReported_ = false;
};

} // namespace platform
