#pragma once

#include "window/OptionsDialog.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace prefs {
class TSettingsFile;
}

namespace window {

// How the server is started and stopped beyond its path, as section "Server" of the settings
// file keeps it. A key is written only once the operator has changed its value.
struct TServerOptions {
    static constexpr int DefaultStopWaitSeconds = 30;
    static constexpr int MaxStopWaitSeconds = 3600;

    // Lines sent to the server, as if typed, to ask it to end.
    std::vector<std::string> StopCommands;
    // Whether a stop asks the way the system asks a console program to end.
    bool StopSignal = false;
    // How long a stop waits for the server to end before it kills it.
    int StopWaitSeconds = DefaultStopWaitSeconds;
    // What follows the server's path on its command line.
    std::string Arguments;

    // Whether a stop asks the server to end before the kill.
    bool AsksToEnd() const { return !StopCommands.empty() || StopSignal; }
    bool operator==(const TServerOptions&) const = default;
};

// The options that the file holds. A stored wait that is no whole number from 0 to the most
// counts as the default, and `problem` says so.
TServerOptions ReadServerOptions(const prefs::TSettingsFile& file, std::optional<std::string>& problem);
// Writes the keys whose values differ between `before` and `after`, and only those, in memory.
void StoreServerOptions(prefs::TSettingsFile& file, const TServerOptions& before, const TServerOptions& after);

// Options > Server Options...: the dialog showing `options`, and what its fields say once edited:
// the options, or the message that refuses them.
TOptionsDialog ServerOptionsDialog(const TServerOptions& options);
std::variant<TServerOptions, std::string> ServerOptionsFrom(const TOptionsDialog& dialog);

} // namespace window
