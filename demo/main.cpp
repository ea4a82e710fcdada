// velmor_demo_server: a small server console to try the wrapper with. It prints a banner,
// a heartbeat line every few seconds and answers the commands typed on its standard input.
// Usage: velmor_demo_server [--heartbeat=SECONDS]   (0 turns the heartbeat off; default 5)

#include "demo/DemoCommands.h"
#include "demo/StandardStreams.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Standard input read on a thread of its own, so that the heartbeat goes on while a read waits.
class InputLines {
public:
    InputLines()
    {
        // The reader stays blocked in its read until the process ends and nothing waits for it, so
        // it shares what it fills: "stop" returns from main while the reader may still be taking
        // the lines after it or the end of input.
        std::thread([shared = shared_] { readAll(*shared); }).detach();
    }

    // Waits until a line or the end of input is there, or until `until`. A line comes without its
    // "\n"; none at the end of input (then ended() is true) or when the time is up.
    std::optional<std::string> next(Clock::time_point until)
    {
        Shared& shared = *shared_;
        std::unique_lock lock(shared.mutex);
        shared.changed.wait_until(lock, until, [&] { return !shared.lines.empty() || shared.ended; });
        if (shared.lines.empty())
            return std::nullopt;
        std::string line = std::move(shared.lines.front());
        shared.lines.pop_front();
        return line;
    }
    bool ended()
    {
        std::lock_guard lock(shared_->mutex);
        return shared_->ended && shared_->lines.empty();
    }

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> lines;
        bool ended = false;
    };

    static void readAll(Shared& shared)
    {
        std::string pending;
        char buffer[4096];
        while (const std::size_t count = demo::readInput(buffer, sizeof buffer)) {
            pending.append(buffer, count);
            std::lock_guard lock(shared.mutex);
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                shared.lines.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
            shared.changed.notify_one();
        }
        std::lock_guard lock(shared.mutex);
        shared.ended = true;
        shared.changed.notify_one();
    }

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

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
    using demo::Stream;
    const auto heartbeat = std::chrono::seconds(heartbeatSeconds(argc, argv));
    const auto started = Clock::now();
    auto nextHeartbeat = heartbeat.count() > 0 ? started + heartbeat : Clock::time_point::max();
    demo::ServerState state;

    auto updateUptime = [&] {
        state.uptimeSeconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    };

    demo::writeAll(Stream::Output, demo::bannerText());
    InputLines input;
    for (;;) {
        const std::optional<std::string> line = input.next(nextHeartbeat);
        if (line) {
            updateUptime();
            const demo::Reply reply = demo::answerCommand(*line, state);
            if (!reply.output.empty() || !reply.error.empty())
                ++state.commandsHandled;
            demo::writeAll(Stream::Output, reply.output);
            demo::writeAll(Stream::Error, reply.error);
            if (reply.stop)
                return reply.exitCode;
        } else if (input.ended()) {
            demo::writeAll(Stream::Output, "Console closed. Server stopped.\n");
            return 0;
        } else if (Clock::now() >= nextHeartbeat) {
            updateUptime();
            demo::writeAll(Stream::Output, demo::heartbeatText(state));
            nextHeartbeat += heartbeat;
        }
    }
}
