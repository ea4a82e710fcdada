#pragma once

#include <string>
#include <string_view>

namespace demo {

struct ServerState {
    long long uptimeSeconds = 0;
    int commandsHandled = 0;
};

// What the server does once a reply is out.
enum class Next {
    Serve,        // reads the next line
    SaveAndStop,  // saves the world, which takes a moment, and exits with code 0
    Exit,         // ends at once with the reply's exit code
    Hang,         // answers nothing and ignores every request to stop from now on, until killed
};

// What the console prints for one command line.
struct Reply {
    std::string output;
    std::string error;
    Next next = Next::Serve;
    // The server's exit code for Next::Exit.
    int exitCode = 0;
};

std::string bannerText();
std::string heartbeatText(const ServerState& state);

// One line as typed, without its line end; a trailing CR (a CR LF console) is ignored.
Reply answerCommand(std::string_view line, const ServerState& state);

// A stop asked for from outside the console, `what` naming how ("SIGTERM", "Ctrl+C"): the line
// printed before the save.
std::string stopRequestText(std::string_view what);
// The save of a stop: the lines before it and the lines once it is done.
std::string savingText();
std::string savedText();

} // namespace demo
