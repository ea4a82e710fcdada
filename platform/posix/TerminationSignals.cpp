#include "platform/TerminationSignals.h"

#include "platform/Pipe.h"
#include "platform/SystemError.h"

#include <cerrno>
#include <csignal>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

int signalWriteEnd = -1;
int signalReadEnd = -1;

void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds a request; one is enough.
    [[maybe_unused]] ssize_t ignored = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

int watchTerminationSignals()
{
    // Both ends live as long as the program: the handler may run at any time.
    static Pipe pipe = [] {
        Pipe made = makePipe();
        setNonBlocking(made.write);
        setNonBlocking(made.read);
        return made;
    }();
    signalWriteEnd = pipe.write.get();
    signalReadEnd = pipe.read.get();

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        if (::sigaction(signal, &action, nullptr) != 0)
            throw std::system_error(errno, std::generic_category(), "Cannot watch for termination signals");
    }
    return pipe.read.get();
}

bool takeTerminationRequests()
{
    bool taken = false;
    char bytes[16];
    for (;;) {
        const ssize_t count = ::read(signalReadEnd, bytes, sizeof bytes);
        if (count > 0) {
            taken = true;
        } else if (count == 0 || errno == EAGAIN) {
            return taken;
        } else if (errno != EINTR) {
            reportSystemError("Cannot read a termination request", errno);
            return taken;
        }
    }
}

} // namespace platform
