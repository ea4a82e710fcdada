// The command entry: a typed line goes to the server with the console's line end and is echoed;
// Up and Down bring back the lines sent before.
#include "window/MainWindowLogic.h"

#include "platform/AnsiText.h"
#include "platform/ConsoleText.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

namespace window {
namespace {

// How many bytes the UTF-8 character that starts with `lead` takes; 1 for a byte that starts none.
std::size_t characterLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0)
        return lead < 0xF0 ? 3 : 1;
    return lead >= 0xC0 ? 2 : 1;
}

// The characters of utf8 that the system's 8-bit text has no form for, each once, in their order.
std::vector<std::string_view> charactersWithoutAnsiForm(std::string_view utf8)
{
    std::vector<std::string_view> missing;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::string_view character = utf8.substr(at, characterLength(static_cast<unsigned char>(utf8[at])));
        at += character.size();
        if (std::find(missing.begin(), missing.end(), character) == missing.end()
            && !platform::exactAnsiFromUtf8(character))
            missing.push_back(character);
    }
    return missing;
}

// The line as the server reads it, in the system's 8-bit text. A line that text cannot carry
// whole is refused rather than sent with stand-ins for the characters it lacks.
std::string serverTextOf(const std::string& line)
{
    if (std::optional<std::string> ansi = platform::exactAnsiFromUtf8(line))
        return std::move(*ansi);
    std::string named;
    for (const std::string_view character : charactersWithoutAnsiForm(line))
        named += (named.empty() ? "\"" : ", \"") + std::string(character) + "\"";
    throw std::runtime_error(LineNotCarriedText(named));
}

} // namespace

void TMainWindowLogic::SendButtonClick()
try {
    const std::string typed = FrontEnd.EntryText();
    // Nothing would read it: the entry keeps the line, and the console says that it was not sent.
    if (!ServerRunning() || RestartWaiting() || Run->End()) {
        AppendNotice(LineNotSentText);
        FrontEnd.FocusEntry();
        return;
    }
    SendLine(typed, true);
    FrontEnd.ClearEntry();
    FrontEnd.FocusEntry();
} catch (...) {
    RethrowAsFailureOf(SendFailedAction);
}

void TMainWindowLogic::SendLine(const std::string& typed, bool remember)
{
    const std::string line = typed + platform::ConsoleLineEnd;
    // The line waits in the run's queue until the server takes it. A line that is refused
    // throws before the echo, so the operator keeps what was typed.
    Run->Send(serverTextOf(line));
    // A stop line typed by hand asks the server to end as a stop does: its end is no crash.
    if (std::find(Options.StopCommands.begin(), Options.StopCommands.end(), typed) != Options.StopCommands.end())
        Run->SetEndAsked();
    // Sent: a failure from here on must not leave the line in the entry, to be sent twice.
    try {
        AppendText(line);
        if (remember)
            CommandHistory.Remember(typed);
    } catch (...) {
        FrontEnd.ClearEntry();
        RethrowAsFailureOf(EchoFailedAction);
    }
}

bool TMainWindowLogic::EntryMayHold(std::size_t length)
{
    if (length <= EntryLimit)
        return true;
    FrontEnd.ShowErrorLater(PasteTooLongText(EntryLimit));
    return false;
}

void TMainWindowLogic::RecallOlderLine()
try {
    if (const std::optional<std::string> recalled = CommandHistory.Older(FrontEnd.EntryText()))
        FrontEnd.SetEntryText(*recalled);
} catch (...) {
    RethrowAsFailureOf(RecallFailedAction);
}

void TMainWindowLogic::RecallNewerLine()
try {
    if (const std::optional<std::string> recalled = CommandHistory.Newer())
        FrontEnd.SetEntryText(*recalled);
} catch (...) {
    RethrowAsFailureOf(RecallFailedAction);
}

} // namespace window
