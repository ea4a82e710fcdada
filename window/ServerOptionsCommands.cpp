// Options > Server Options...: how the server is started and stopped.
#include "window/MainWindowLogic.h"

#include "prefs/SettingsFile.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <stdexcept>

namespace window {

void TMainWindowLogic::ServerOptionsItemClick()
try {
    TOptionsDialog dialog = ServerOptionsDialog(Options);
    if (!FrontEnd.EditOptions(dialog))
        return;
    std::variant<TServerOptions, std::string> edited = ServerOptionsFrom(dialog);
    // The dialog's own check keeps it open for these; a front end that let one through stores nothing.
    if (const std::string* refusal = std::get_if<std::string>(&edited))
        throw std::runtime_error(*refusal);
    const TServerOptions chosen = std::get<TServerOptions>(std::move(edited));
    StoreServerOptions(*IniFile, Options, chosen);
    Options = chosen;
    IniFile->UpdateFile();
} catch (...) {
    RethrowAsFailureOf(ServerOptionsFailedAction);
}

} // namespace window
