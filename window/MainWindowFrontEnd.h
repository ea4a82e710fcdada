#pragma once

#include "console/TranscriptStore.h"
#include "prefs/ConsoleFont.h"
#include "window/OptionsDialog.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace window {

// What CopyConsole throws when the clipboard's text cannot get its memory; the console keeps
// everything it holds. Bytes: the console's size, what the copy tried to take.
class TCopyWithoutMemory : public std::bad_alloc {
public:
    explicit TCopyWithoutMemory(std::size_t bytes) : Bytes(bytes) {}
    std::size_t Bytes;
};

// The operator's answer to a question.
enum class TAnswer { Yes, No };

// The menu items whose enabled state the logic decides.
enum class TMenuItem { Start, Stop, Copy };

// The logic's timers, each pending at most once.
enum class TTimer {
    Restart,    // the wait before a server that ended by itself starts again
    StopCheck,  // a stop's look at whether the server has ended, and its deadline
};
inline constexpr std::size_t TimerCount = 2;

// What the main window's logic asks of the toolkit that shows it. Every text is UTF-8; paths are
// the system's bytes (UTF-8 on Linux). All calls come on the main thread.
class TMainWindowFrontEnd {
public:
    virtual ~TMainWindowFrontEnd() = default;

    // The confirmation question ("Confirm", Yes and No, Yes the default).
    virtual TAnswer Confirm(const std::string& question) = 0;
    // The open-file dialog for the server's executable; the chosen path, or nothing when cancelled.
    virtual std::optional<std::string> LocateFile() = 0;
    // The font dialog, starting from the console's font. A font chosen with OK shows in the console
    // at once, with all the toolkit knows of it (the settings keep less); false when cancelled.
    virtual bool ChooseConsoleFont() = 0;
    // The error box titled with the program's name, shown now.
    virtual void ShowError(const std::string& message) = 0;
    // The same box, opened once the current event is done: for a call that must not wait on it.
    virtual void ShowErrorLater(const std::string& message) = 0;

    // The console: appends valid UTF-8 at its end, empties it, puts its whole text on the clipboard.
    // An append without the memory for it throws std::bad_alloc and shows nothing of the text;
    // a copy without the memory for it throws TCopyWithoutMemory.
    virtual void AppendToConsole(std::string_view utf8) = 0;
    virtual void ClearConsole() = 0;
    virtual void CopyConsole() = 0;
    // The console's font as it shows now, and one to show instead.
    virtual prefs::TConsoleFontSettings ConsoleFont() = 0;
    virtual void SetConsoleFont(const prefs::TConsoleFontSettings& font) = 0;

    virtual void EnableItem(TMenuItem item, bool enabled) = 0;

    // The command entry.
    virtual std::string EntryText() = 0;
    virtual void SetEntryText(const std::string& text) = 0;
    // Empties the entry the way the operator's own deleting would, so that undo brings the text back.
    virtual void ClearEntry() = 0;
    virtual void FocusEntry() = 0;

    // The tray icon's tooltip: whether it tells that the server has ended by itself.
    virtual void ShowServerEnded(bool ended) = 0;
    // Asks the window to close; its close query decides.
    virtual void CloseWindow() = 0;

    // The steady clock that a run's length and a stop's wait are measured with.
    virtual std::chrono::steady_clock::time_point Now() = 0;
    // Calls `due` once, on the main thread, after `delay`, unless cancelled before; replaces that
    // timer's call still pending. Throws std::runtime_error when the system gives no timer.
    virtual void StartTimer(TTimer timer, std::chrono::milliseconds delay, std::function<void()> due) = 0;
    virtual void CancelTimer(TTimer timer) = 0;

    // While a stop waits for the server to end, the Stop item kills at once and says so.
    virtual void ShowStopping(bool stopping) = 0;
    // The options dialog (Options > Server Options...): true when closed with OK, the edited
    // values in `dialog`, which its Check has let through.
    virtual bool EditOptions(TOptionsDialog& dialog) = 0;

    // Restarting a server that ended by itself.
    // The check mark of Options > Restart Server When It Ends.
    virtual void CheckRestartItem(bool checked) = 0;
    // The tray icon's tooltip while a restart waits; false tells the server's end again.
    virtual void ShowRestarting(bool restarting) = 0;

    // The log of every run and File > Save Console As.
    // Shows Options > Keep a Log File checked or not.
    virtual void CheckKeepLogItem(bool checked) = 0;
    // The save dialog titled "Save Console As", offering defaultName; the chosen path, or nothing
    // when cancelled.
    virtual std::optional<std::string> ChooseSaveFile(const std::string& defaultName) = 0;
    // The console's whole transcript as it stands now.
    virtual console::TranscriptSnapshot ConsoleSnapshot() = 0;
};

} // namespace window
