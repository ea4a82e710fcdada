#pragma once

#include <string>
#include <string_view>

namespace demo {

struct ServerState {
    long long uptimeSeconds = 0;
    int commandsHandled = 0;
};

// What the console prints for one command line.
struct Reply {
    std::string output;
    std::string error;
    bool stop = false;
    // The server's exit code when it stops.
    int exitCode = 0;
};

std::string bannerText();
std::string heartbeatText(const ServerState& state);

// One line as typed, without its line end; a trailing CR (a CR LF console) is ignored.
Reply answerCommand(std::string_view line, const ServerState& state);

} // namespace demo
