#pragma once

#include "window/MainWindowFrontEnd.h"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace windowtest {

// A front end without a toolkit: it answers questions and dialogs as the test says, and records
// everything the logic shows.
class FakeFrontEnd : public window::TMainWindowFrontEnd {
public:
    window::TAnswer Confirm(const std::string& question) override;
    std::optional<std::string> LocateFile() override;
    bool ChooseConsoleFont() override;
    void ShowError(const std::string& message) override { errors.push_back(message); }
    void ShowErrorLater(const std::string& message) override { laterErrors.push_back(message); }
    void AppendToConsole(std::string_view utf8) override { console.append(utf8); }
    void ClearConsole() override { console.clear(); }
    void CopyConsole() override { clipboard = console; }
    prefs::TConsoleFontSettings ConsoleFont() override { return font; }
    void SetConsoleFont(const prefs::TConsoleFontSettings& shown) override { font = shown; }
    void EnableItem(window::TMenuItem item, bool enabled) override { items[item] = enabled; }
    std::string EntryText() override { return entry; }
    void SetEntryText(const std::string& text) override { entry = text; }
    void ClearEntry() override { entry.clear(); }
    void FocusEntry() override { ++entryFocused; }
    void ShowServerEnded(bool ended) override { serverEndedShown = ended; }
    void CloseWindow() override { ++closeRequests; }

    // A clock that moves only when the test advances it, and the timers on it.
    std::chrono::steady_clock::time_point Now() override { return now; }
    void StartTimer(window::TTimer timer, std::chrono::milliseconds delay, std::function<void()> due) override;
    void CancelTimer(window::TTimer timer) override { timers.erase(timer); }
    void CheckRestartItem(bool checked) override { restartItemChecked = checked; }
    void ShowRestarting(bool restarting) override { restartingShown = restarting; }
    // Moves the clock on, calling each timer as it falls due on the way, in their order.
    void advance(std::chrono::milliseconds by);
    bool timerPending(window::TTimer timer = window::TTimer::Restart) const { return timers.contains(timer); }

    // The stop and the server options.
    void ShowStopping(bool stopping) override { stoppingShown = stopping; }
    // Each showing of the dialog takes the next edit: what the operator changes, and whether OK
    // (true) or Cancel ends it. An OK that the dialog's check refuses records its message and
    // takes the next edit; without one left the dialog is cancelled.
    bool EditOptions(window::TOptionsDialog& dialog) override;

    // The log of every run and File > Save Console As.
    void CheckKeepLogItem(bool checked) override { keepLogChecked = checked; }
    std::optional<std::string> ChooseSaveFile(const std::string& defaultName) override
    {
        offeredSaveNames.push_back(defaultName);
        return std::exchange(saveFile, std::nullopt);
    }
    // Made when asked, so that appending costs what it did before (the fault tests count allocations).
    console::TranscriptSnapshot ConsoleSnapshot() override
    {
        console::TranscriptStore transcript;
        transcript.append(console);
        return transcript.snapshot();
    }

    // Whether the menu shows a stopped (Start enabled, Stop not) or a running server.
    bool MenuShowsRunning() const;

    std::deque<window::TAnswer> answers;  // No once they run out
    std::vector<std::string> questions;
    std::deque<std::optional<std::string>> files;  // cancelled once they run out
    int fileDialogsShown = 0;
    std::optional<prefs::TConsoleFontSettings> chosenFont;  // cancelled when empty
    std::vector<std::string> errors;
    std::vector<std::string> laterErrors;
    std::string console;
    std::optional<std::string> clipboard;
    prefs::TConsoleFontSettings font;
    // As the window starts: Start on, Stop and Copy off.
    std::map<window::TMenuItem, bool> items{
        {window::TMenuItem::Start, true}, {window::TMenuItem::Stop, false}, {window::TMenuItem::Copy, false}};
    std::string entry;
    int entryFocused = 0;
    std::optional<bool> serverEndedShown;
    int closeRequests = 0;

    std::chrono::steady_clock::time_point now{};
    struct Timer {
        std::chrono::steady_clock::time_point at;
        std::function<void()> due;
    };
    std::map<window::TTimer, Timer> timers;
    std::optional<bool> stoppingShown;
    std::deque<std::function<bool(window::TOptionsDialog&)>> optionsEdits;
    int optionsShown = 0;
    std::optional<bool> restartItemChecked;
    std::optional<bool> restartingShown;

    // The log of every run and File > Save Console As.
    std::optional<bool> keepLogChecked;
    std::optional<std::string> saveFile;  // the next save dialog's answer; cancelled when empty
    std::vector<std::string> offeredSaveNames;
};

} // namespace windowtest
