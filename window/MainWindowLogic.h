#pragma once

#include "platform/ConsoleText.h"
#include "server/OutgoingQueue.h"
#include "window/CommandHistory.h"
#include "window/ConsoleSave.h"
#include "window/MainWindowFrontEnd.h"
#include "window/ServerOptions.h"
#include "window/ServerRestart.h"
#include "window/ServerRun.h"

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class MainThreadInvoker;
struct ProcessEnd;
}
namespace prefs {
class TSettingsFile;
}

namespace window {

// What the main window does, whatever toolkit shows it: the commands of the File, Edit and
// Options menus, the command entry, the console font and the server's text on its way to the
// console. It owns the settings file and the current or last server run (a TServerRun) and reaches
// the screen only through its front end. The handlers keep the window's names; a front end
// forwards each control's event to one of them, through Guarded.
//
// Split by menu: MainWindowLogic.cpp (life, console, Edit menu), ServerCommands.cpp (File menu,
// server location, closing), ServerRestartCommands.cpp, CommandEntry.cpp, ConsoleFontCommands.cpp.
class TMainWindowLogic : private TServerRunWindow {
public:
    // Opens the settings file at settingsPath and shows the stored console font; an unreadable
    // file or font style is told in the error box. mainThread serves the server's hand-overs; a
    // fault of the system that it works its way round is told in the box too.
    TMainWindowLogic(TMainWindowFrontEnd& frontEnd, const std::string& settingsPath,
        std::shared_ptr<platform::MainThreadInvoker> mainThread);
    // Stops a running server and writes the settings (an error goes to the box).
    ~TMainWindowLogic();

    TMainWindowLogic(const TMainWindowLogic&) = delete;
    TMainWindowLogic& operator=(const TMainWindowLogic&) = delete;

    // Runs a handler; what it throws goes to the error box and the program carries on.
    void Guarded(const std::function<void()>& action);

    // Appends valid UTF-8 to the console; Copy has something to copy from then on. Throws
    // std::bad_alloc, showing nothing, when the console has no memory for it.
    void AppendText(std::string_view Utf8);

    // Edit menu. A copy without the memory for it is told in the box, and the console keeps all.
    void CopyItemClick();
    // For a front end whose clipboard makes the text only when a program pastes it: the text
    // could not get its memory then. The box opens once the current event is done.
    void CopyFailedForMemory(std::size_t bytes) noexcept;
    void ClearItemClick();
    // File menu and the server's location.
    void StartItemClick();
    // Asks, then stops the server (ServerStopCommands.cpp): with stop lines or the signal set in
    // the server's options, it asks the server to end and waits for it, killing it when the wait
    // runs out; otherwise it kills it at once. While a stop waits, the item kills at once.
    void StopItemClick();
    void ExitItemClick();
    void VelmorLocationItemClick();
    // Options > Server Options...: how the server is started and stopped.
    void ServerOptionsItemClick();
    // Closing: true when the window may close; then FormClose. FormDestroy as it goes.
    bool FormCloseQuery();
    void FormClose();
    // What a front end does when the window is asked to close: FormCloseQuery, then FormClose;
    // true when the window may go. A server that a stop asks to end first keeps the window open
    // until it has ended or been killed, and the window is then asked to close again; a second
    // request during that wait kills at once. A server that cannot be stopped is told in the
    // error box, and the window stays, so that no server runs on that the operator believes gone.
    bool TryClose();
    void FormDestroy();
    // The session ends (logout, shutdown, a termination signal): the stop runs without a
    // question, bounded by its wait, and `ended` is called once nothing runs any more, at once
    // when nothing does. Called again meanwhile, it kills at once.
    void SessionEnding(std::function<void()> ended);
    // Whether SessionEnding would wait: a stop waits already, or one would ask the server to end.
    bool SessionEndWaits() const;
    // Whether a stop waits for the server to end.
    bool Stopping() const;
    // Command entry: sends the entry's line; Up and Down bring back the lines sent before. A line
    // that the system's 8-bit text cannot carry whole is refused with the box, naming the
    // characters it lacks; the entry keeps it.
    void SendButtonClick();
    void RecallOlderLine();
    void RecallNewerLine();
    // The longest line the entry holds, in UTF-16 code units as both toolkits count: the most the
    // server's outgoing queue takes, less the line end that sending adds.
    static constexpr std::size_t EntryLimit = server::TOutgoingQueue::Limit - (sizeof platform::ConsoleLineEnd - 1);
    // Asked before the entry takes a paste (or a drop) that would leave it `length` long: true
    // when it may hold that; otherwise the box says so once the current event is done, and the
    // entry is to keep what it had rather than take a part.
    bool EntryMayHold(std::size_t length);
    // Options menu: the console font.
    void FontItemClick();

    // Options menu: whether a server that ends by itself is started again, after a wait
    // (ServerRestartCommands.cpp). Unchecked during the wait, it cancels the restart.
    void RestartItemClick();
    bool RestartOnEnd() const { return RestartChecked; }

    // The log of every run (Options > Keep a Log File) and File > Save Console As
    // (ConsoleLogCommands.cpp). A log is kept in the folder "logs" beside the settings file.
    void KeepLogItemClick();
    void SaveConsoleAsItemClick();
    // Whether a Save Console As is still writing its file.
    bool SavingConsole() const;

private:
    // What tests may see of the run and do with it, through the logic's own paths.
    friend class TMainWindowLogicProbe;

    // TServerRunWindow: the run's text, boxes and end.
    void ShowRunText(std::string_view utf8) override;
    void ShowErrorLater(const std::string& message) override;
    void RunEndedByItself(const platform::ProcessEnd& end) override;

    // Where the current run is replaced (by a new one, or by none as the window goes): the run
    // dropped ends its server, and nothing of it is reached afterwards.
    void ReplaceRun(std::unique_ptr<TServerRun> next);
    bool ServerRunning() const;
    void StopServer();
    // The stop after the operator's yes (ServerStopCommands.cpp): at once, or asking first.
    void BeginStop();
    void CheckStop();
    // The wait is over: the server has ended (end), or it is killed now.
    void EndStop(const platform::ProcessEnd* end, bool waitRanOut);
    void KillNow();
    void ShowStopped();
    // A line sent as if typed: refused (throwing) when the server's text cannot carry it,
    // otherwise queued and echoed, and remembered for Up and Down when `remember`.
    void SendLine(const std::string& typed, bool remember);
    // One of the program's own notices, on a line of its own: after a line break when the
    // console does not stand at a line's start.
    void AppendNotice(std::string_view text);
    // Shows the open-file dialog until the operator chooses a path that the settings file can
    // hold, or cancels.
    std::optional<std::string> LocateServer();
    // The start itself, for the operator's Start and for a restart.
    void StartRun();
    void ApplyStoredConsoleFont();
    void StoreConsoleFont();

    TMainWindowFrontEnd& FrontEnd;
    std::shared_ptr<platform::MainThreadInvoker> MainThread;
    std::unique_ptr<prefs::TSettingsFile> IniFile;
    TServerOptions Options;
    // Whether the console's text ends at a line's start.
    bool AtLineStart = true;
    // The lines sent in this run, for Up and Down in the entry.
    TCommandHistory CommandHistory;

    // Closing or the session's end waits for a stop to end: then the window may go, or `ended`
    // is called.
    bool CloseAfterStop = false;
    bool StopDoneForClose = false;
    bool InCloseRequest = false;
    std::function<void()> SessionEnded;

    // Restarting a server that ended by itself.
    void ReadRestartOnEnd();
    // After the notice of a server's own end: waits to start it again, or tells why not.
    // True when a restart waits.
    bool RestartAfterEnd();
    void RestartDue();
    // Ends the wait without a restart; the menu shows the server stopped.
    void CancelRestart();
    bool RestartWaiting() const;
    bool RestartChecked = false;
    TServerRestart Restart;

    // The log of every run and File > Save Console As.
    // Whether the item is checked: read once from the settings, so that a start without a log
    // costs nothing.
    bool KeepingLog = false;
    std::string LogFolder;
    std::list<std::unique_ptr<TConsoleSave>> Saves;

    // Last, so that it goes first: its server ends before anything it reaches goes.
    std::unique_ptr<TServerRun> Run;
};

} // namespace window
