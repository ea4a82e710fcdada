// velmor_demo_server: a small server console to try the wrapper with. It prints a banner,
// a heartbeat line every few seconds and answers the commands typed on its standard input.
// "stop", SIGTERM and SIGINT (on Windows Ctrl+C and Ctrl+Break through its console) save the world,
// which takes a moment, and end it with exit code 0; after "hang" nothing but a kill ends it.
// Usage: velmor_demo_server [--heartbeat=SECONDS]   (0 turns the heartbeat off; default 5)

#include "demo/ConsoleEvents.h"
#include "demo/DemoCommands.h"
#include "demo/StandardStreams.h"
#include "demo/StopRequests.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

using demo::Clock;
using demo::Stream;

// How long the world takes to save: long enough for the wrapper's wait to show.
constexpr auto SaveTime = std::chrono::milliseconds(700);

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

int saveAndStop()
{
    demo::writeAll(Stream::Output, demo::savingText());
    std::this_thread::sleep_for(SaveTime);
    demo::writeAll(Stream::Output, demo::savedText());
    return 0;
}

// A server stuck for good: it takes its input so that nobody writing to it waits, and answers
// nothing, not even the end of its input.
[[noreturn]] void hang(demo::ConsoleEvents& events)
{
    for (;;) {
        if (events.next(Clock::time_point::max()).kind == demo::Event::Kind::InputEnded)
            break;
    }
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

int main(int argc, char* argv[])
{
    const auto heartbeat = std::chrono::seconds(heartbeatSeconds(argc, argv));
    const auto started = Clock::now();
    auto nextHeartbeat = heartbeat.count() > 0 ? started + heartbeat : Clock::time_point::max();
    demo::ServerState state;

    auto updateUptime = [&] {
        state.uptimeSeconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count();
    };

    demo::ConsoleEvents events;
    // Before the reader's thread starts, which takes the signal mask along.
    demo::watchStopRequests(events.stopRequester());
    demo::writeAll(Stream::Output, demo::bannerText());
    events.startReading();
    for (;;) {
        const demo::Event event = events.next(nextHeartbeat);
        switch (event.kind) {
        case demo::Event::Kind::Line: {
            updateUptime();
            const demo::Reply reply = demo::answerCommand(event.text, state);
            if (!reply.output.empty() || !reply.error.empty())
                ++state.commandsHandled;
            demo::writeAll(Stream::Output, reply.output);
            demo::writeAll(Stream::Error, reply.error);
            switch (reply.next) {
            case demo::Next::Serve:
                break;
            case demo::Next::SaveAndStop:
                return saveAndStop();
            case demo::Next::Exit:
                return reply.exitCode;
            case demo::Next::Hang:
                hang(events);
            }
            break;
        }
        case demo::Event::Kind::StopRequested:
            demo::writeAll(Stream::Output, demo::stopRequestText(event.text));
            return saveAndStop();
        case demo::Event::Kind::InputEnded:
            demo::writeAll(Stream::Output, "Console closed. Server stopped.\n");
            return 0;
        case demo::Event::Kind::TimeUp:
            updateUptime();
            demo::writeAll(Stream::Output, demo::heartbeatText(state));
            nextHeartbeat += heartbeat;
            break;
        }
    }
}
