// The command entry: a typed line goes to the server with the console's line end and is echoed;
// Up and Down bring back the lines sent before.
#include "window/MainWindowLogic.h"

#include "platform/AnsiText.h"
#include "platform/ConsoleText.h"
#include "server/VelmorController.h"

namespace window {

void TMainWindowLogic::SendButtonClick()
{
    if (Controller) {
        const std::string typed = FrontEnd.EntryText();
        const std::string line = typed + platform::ConsoleLineEnd;
        // The line waits in the controller's queue until the server takes it. A line the queue
        // refuses throws before the echo and the clearing, so the operator keeps what was typed.
        // The server reads the system's 8-bit text, the text it writes.
        Controller->Send(platform::ansiFromUtf8(line));
        AppendText(line);
        CommandHistory.Remember(typed);
    }
    FrontEnd.ClearEntry();
    FrontEnd.FocusEntry();
}

void TMainWindowLogic::RecallOlderLine()
{
    if (const std::optional<std::string> recalled = CommandHistory.Older(FrontEnd.EntryText()))
        FrontEnd.SetEntryText(*recalled);
}

void TMainWindowLogic::RecallNewerLine()
{
    if (const std::optional<std::string> recalled = CommandHistory.Newer())
        FrontEnd.SetEntryText(*recalled);
}

} // namespace window
