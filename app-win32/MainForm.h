#pragma once

#include "app-win32/ConsoleView.h"
#include "app-win32/Dialogs.h"
#include "app-win32/GdiObject.h"
#include "app-win32/TrayIcon.h"
#include "window/MainWindowFrontEnd.h"
#include "window/MainWindowLogic.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace win32app {

class Win32MainThreadInvoker;

// The program's single window on Windows: the console view above, the entry strip below, the
// menu bar and the tray icon. It draws and forwards; what the commands do is the shared window
// logic's, which reaches the window through the front-end calls below.
class TMainForm : public window::TMainWindowFrontEnd {
public:
    // Creates the window hidden and opens the settings at settingsPath; Show() shows it.
    explicit TMainForm(const std::string& settingsPath);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    void Show(int showCommand);
    // Runs the message loop until the window is gone; the keyboard moves between the controls
    // as in a dialog (Tab, Shift+Tab, access keys).
    int Run();
    // Handles one message of this thread as the loop does.
    void Dispatch(MSG& message);

    HWND Window = nullptr;
    HMENU MainMenu = nullptr;
    HWND BottomPanel = nullptr;
    HWND SendEdit = nullptr;
    HWND SendButton = nullptr;
    HWND TopPanel = nullptr;
    std::unique_ptr<TConsoleView> MainMemo;
    std::unique_ptr<TTrayIcon> JvTrayIcon1;
    TExecutableOpenDialog ExecutableOpenDialog;

    // What the window's logic asks of it.
    window::TAnswer Confirm(const std::string& question) override;
    std::optional<std::string> LocateFile() override;
    bool ChooseConsoleFont() override;
    void ShowError(const std::string& message) override;
    void ShowErrorLater(const std::string& message) override;
    void AppendToConsole(std::string_view utf8) override;
    void ClearConsole() override;
    void CopyConsole() override;
    prefs::TConsoleFontSettings ConsoleFont() override;
    void SetConsoleFont(const prefs::TConsoleFontSettings& font) override;
    void EnableItem(window::TMenuItem item, bool enabled) override;
    std::string EntryText() override;
    void SetEntryText(const std::string& text) override;
    void ClearEntry() override;
    void FocusEntry() override;
    void ShowServerEnded(bool ended) override;
    void CloseWindow() override;
    std::chrono::steady_clock::time_point Now() override;
    void StartTimer(window::TTimer timer, std::chrono::milliseconds delay, std::function<void()> due) override;
    void CancelTimer(window::TTimer timer) override;
    void ShowStopping(bool stopping) override;
    bool EditOptions(window::TOptionsDialog& dialog) override;
    // Restarting a server that ended by itself.
    void CheckRestartItem(bool checked) override;
    void ShowRestarting(bool restarting) override;

    // The log of every run and File > Save Console As.
    void CheckKeepLogItem(bool checked) override;
    std::optional<std::string> ChooseSaveFile(const std::string& defaultName) override;
    console::TranscriptSnapshot ConsoleSnapshot() override;

private:
    // Posted to show the errors waiting in LaterErrors.
    static constexpr UINT ShowErrorMessage = WM_APP + 3;
    template <typename Owner>
    friend LRESULT CALLBACK ObjectWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK SendEditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
        UINT_PTR id, DWORD_PTR form);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateComponents();
    void ApplyMenuFont();
    void LayOut();
    void Command(int id);
    void Close();
    void ReleaseLogic();
    // The session's end (ServerStopCommands' SessionEnding): asked, it begins the stop that lets
    // the server save; ending, it waits for that stop before the logic goes.
    bool QueryEndSession();
    void EndSession();
    void SessionStopEnded();
    void OpenHelpLink(const char* address);
    int Dpi() const { return CurrentDpi; }
    // The window has come to a monitor of `dpi` dots per inch: sizes, fonts and the position the
    // system suggests.
    void MoveToDpi(int dpi, const RECT& suggested);

    std::shared_ptr<Win32MainThreadInvoker> MainThread;
    std::unique_ptr<window::TMainWindowLogic> Logic;
    // The dots per inch the window is drawn for: its monitor's.
    int CurrentDpi = USER_DEFAULT_SCREEN_DPI;
    // The entry strip's font: the system's menu font, as the strip shows it.
    UniqueFont MenuFont;
    // The control that had the focus when the window was last deactivated.
    HWND FocusedControl = nullptr;
    // Errors to show once the current message is done.
    std::deque<std::string> LaterErrors;
    // The logic's timers: WM_TIMERs of the window, FirstTimer + the TTimer's number, and what
    // each calls when due.
    static constexpr UINT_PTR FirstTimer = 1;
    std::function<void()> TimerDue[window::TimerCount];
    // The stop that the session's end began still waits; the system is told why the session waits.
    bool SessionStopWaits = false;
    bool BlockingShutdown = false;
    // The session ends: nobody is there to answer a box, and errors go to standard error.
    bool SessionEnds = false;
};

} // namespace win32app
