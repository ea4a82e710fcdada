#include "platform/ProcessWatch.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <utility>

namespace platform {
namespace {

std::string signalName(int signal)
{
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : std::to_string(signal);
}

} // namespace

std::optional<ProcessEnd> ProcessWatch::end()
{
    if (!*this)
        return std::nullopt;
    siginfo_t info{};
    // WNOWAIT leaves the process a zombie for its owner to reap, so its id stays its own meanwhile.
    const int options = WEXITED | WNOHANG | WNOWAIT;
    while ((handle_ ? ::waitid(P_PIDFD, static_cast<id_t>(handle_.get()), &info, options)
                    : ::waitid(P_PID, static_cast<id_t>(process_), &info, options))
        != 0) {
        if (errno == EINTR)
            continue;
        // ECHILD: its owner has reaped it already, and how it ended is no news to the owner.
        if (errno == ECHILD) {
            // Left alone, a pidfd would stay readable and cut every pause short.
            handle_.reset();
            process_ = 0;
            return std::nullopt;
        }
        if (handle_) {
            // The pidfd cannot be asked: the process id can, from now on.
            reportSystemError("Cannot learn how the server ended through its pidfd; asking by its id", errno);
            handle_.reset();
            continue;
        }
        // Asked again at the next look; one line for a failure that lasts.
        if (!std::exchange(failureReported_, true))
            reportSystemError("Cannot learn how the server ended", errno);
        return std::nullopt;
    }
    failureReported_ = false;
    if (info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ProcessEnd{info.si_status, {}};
    return ProcessEnd{0, signalName(info.si_status)};
}

} // namespace platform
