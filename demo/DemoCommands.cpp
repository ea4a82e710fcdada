#include "demo/DemoCommands.h"

#include <algorithm>
#include <cctype>

namespace demo {

namespace {

constexpr std::string_view Blanks = " \t\r";

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string statusFigures(const ServerState& state)
{
    return "running for " + std::to_string(state.uptimeSeconds) + " s, 0 players online, "
        + std::to_string(state.commandsHandled) + " commands handled.";
}

} // namespace

std::string bannerText()
{
    return "Velmor demo server 1.0\n"
           "Loading world \"demo\"... done.\n"
           "Server ready. Type \"help\" for a list of commands.\n";
}

std::string heartbeatText(const ServerState& state)
{
    return "Heartbeat: " + statusFigures(state) + "\n";
}

Reply answerCommand(std::string_view line, const ServerState& state)
{
    const std::string_view command = trimmed(line);
    const auto wordEnd = std::min(command.find(' '), command.size());
    const std::string word = lowerCase(command.substr(0, wordEnd));
    const std::string_view argument = trimmed(command.substr(wordEnd));

    if (word.empty())
        return {};
    if (word == "help") {
        return {"Commands:\n"
                "  help          show this list\n"
                "  status        show the server's state\n"
                "  say <text>    announce <text> to all players\n"
                "  stop          save the world and shut the server down\n"
                "  quit <code>   end at once with exit code <code>, as a crash would\n"
                "  hang          answer nothing and ignore stop, SIGTERM and Ctrl+C until killed\n",
                {}};
    }
    if (word == "status")
        return {"Status: " + statusFigures(state) + "\n", {}};
    if (word == "say") {
        if (argument.empty())
            return {{}, "Usage: say <text>\n"};
        return {"[Server] " + std::string(argument) + "\n", {}};
    }
    if (word == "quit") {
        // The exit code of a server that fails: a small number, so that every system keeps it whole.
        const std::string code(argument);
        if (code.empty() || code.size() > 3 || !std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); })
            || std::stoi(code) > 255)
            return {{}, "Usage: quit <code>, a number from 0 to 255\n"};
        return {"Quitting with exit code " + code + ".\n", {}, Next::Exit, std::stoi(code)};
    }
    if (word == "stop")
        return {{}, {}, Next::SaveAndStop};
    if (word == "hang")
        return {"Hanging: from now on the server answers nothing and ignores every request to stop.\n", {}, Next::Hang};
    return {{}, "Unknown command \"" + std::string(command) + "\". Type \"help\" for a list of commands.\n"};
}

std::string stopRequestText(std::string_view what)
{
    return std::string(what) + " received: stopping the server.\n";
}

std::string savingText()
{
    return "Saving world \"demo\"...\n";
}

std::string savedText()
{
    return "Saved.\nServer stopped.\n";
}

} // namespace demo
