#pragma once

#include "platform/SystemTypes.h"

#include <optional>
#include <string>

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
    ProcessWatch() = default;

    explicit operator bool() const { return handle_.valid(); }

    // How the process ended; none while it runs or for an empty watch. Once the end cannot be
    // learnt any more (the process has been reaped), the watch empties itself.
    std::optional<ProcessEnd> end();

    // Readable (POSIX) or signalled (Windows) once the process has ended.
    const SystemHandle& handle() const { return handle_; }

private:
    friend class ServerProcess;
    explicit ProcessWatch(SystemHandle handle) : handle_(std::move(handle)) {}

    SystemHandle handle_;
};

} // namespace platform
