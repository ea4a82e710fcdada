#include "demo/StopRequests.h"

#include "demo/StandardStreams.h"

#include <csignal>
#include <cstring>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace demo {

void watchStopRequests(std::function<void(std::string_view what)> request)
{
    sigset_t signals;
    ::sigemptyset(&signals);
    ::sigaddset(&signals, SIGTERM);
    ::sigaddset(&signals, SIGINT);
    // Blocked in every thread, they wait for the watcher's sigwait() instead of ending the process.
    if (const int error = ::pthread_sigmask(SIG_BLOCK, &signals, nullptr)) {
        writeAll(Stream::Error, std::string("Cannot watch for SIGTERM: ") + std::strerror(error) + "\n");
        return;
    }
    auto watch = [signals, request = std::move(request)] {
        for (;;) {
            int signal = 0;
            if (const int error = ::sigwait(&signals, &signal)) {
                writeAll(Stream::Error, std::string("Cannot wait for SIGTERM: ") + std::strerror(error) + "\n");
                return;
            }
            request(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        }
    };
    try {
        std::thread(std::move(watch)).detach();
    } catch (const std::system_error& error) {
        // Without a watcher the signals would wait for ever: they end the server again instead.
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        writeAll(Stream::Error, std::string("Cannot watch for SIGTERM: ") + error.what() + "\n");
    }
}

} // namespace demo
