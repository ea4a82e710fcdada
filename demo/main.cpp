// velmor_demo_server: a small server console to try the wrapper with. It prints a banner,
// a heartbeat line every few seconds and answers the commands typed on its standard input.
// Usage: velmor_demo_server [--heartbeat=SECONDS]   (0 turns the heartbeat off; default 5)

#include "demo/DemoCommands.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// Every line goes out whole and at once, as a console server flushes it.
void writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // Nobody is listening any more: nothing left to serve.
            std::_Exit(1);
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void fail(const char* what)
{
    writeAll(STDERR_FILENO, std::string(what) + ": " + std::strerror(errno) + "\n");
    std::exit(1);
}

int heartbeatSeconds(int argc, char* argv[])
{
    constexpr std::string_view option = "--heartbeat=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.substr(0, option.size()) == option)
            return std::atoi(argv[i] + option.size());
    }
    return 5;
}

} // namespace

int main(int argc, char* argv[])
{
    const auto heartbeat = std::chrono::seconds(heartbeatSeconds(argc, argv));
    const auto started = Clock::now();
    auto nextHeartbeat = started + heartbeat;
    demo::ServerState state;
    std::string pending;

    auto updateUptime = [&] {
        state.uptimeSeconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    };

    writeAll(STDOUT_FILENO, demo::bannerText());
    for (;;) {
        int timeoutMs = -1;
        if (heartbeat.count() > 0) {
            const auto untilHeartbeat = std::chrono::ceil<std::chrono::milliseconds>(nextHeartbeat - Clock::now());
            timeoutMs = static_cast<int>(std::max<long long>(0, untilHeartbeat.count()));
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, timeoutMs);
        if (ready < 0 && errno != EINTR)
            fail("poll");
        if (ready <= 0) {
            if (heartbeat.count() > 0 && Clock::now() >= nextHeartbeat) {
                updateUptime();
                writeAll(STDOUT_FILENO, demo::heartbeatText(state));
                nextHeartbeat += heartbeat;
            }
            continue;
        }

        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail("read");
        }
        if (count == 0) {
            writeAll(STDOUT_FILENO, "Console closed. Server stopped.\n");
            return 0;
        }
        pending.append(buffer, static_cast<size_t>(count));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            updateUptime();
            const demo::Reply reply = demo::answerCommand(line, state);
            if (!reply.output.empty() || !reply.error.empty())
                ++state.commandsHandled;
            writeAll(STDOUT_FILENO, reply.output);
            writeAll(STDERR_FILENO, reply.error);
            if (reply.stop)
                return 0;
        }
    }
}
