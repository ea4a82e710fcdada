#include "platform/ProcessWatch.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>
#include <sys/wait.h>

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
    if (!handle_)
        return std::nullopt;
    siginfo_t info{};
    // WNOWAIT leaves the process a zombie for its owner to reap.
    while (::waitid(P_PIDFD, static_cast<id_t>(handle_.get()), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno == EINTR)
            continue;
        // ECHILD: its owner has reaped it already, and how it ended is no news to the owner.
        if (errno != ECHILD)
            reportSystemError("Cannot learn how the server ended", errno);
        // Left alone, the handle would stay readable and cut every pause short.
        handle_.reset();
        return std::nullopt;
    }
    if (info.si_pid == 0)
        return std::nullopt;
    if (info.si_code == CLD_EXITED)
        return ProcessEnd{info.si_status, {}};
    return ProcessEnd{0, signalName(info.si_status)};
}

} // namespace platform
