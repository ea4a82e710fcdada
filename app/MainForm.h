#pragma once

#include "app/Dialogs.h"
#include "window/MainWindowFrontEnd.h"
#include "window/MainWindowLogic.h"

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class QKeyEvent;

namespace tray {
class TTrayIcon;
}

namespace app {

class QtMainThreadInvoker;
class TConsoleView;
class TExecutableOpenDialog;

// The program's single window in Qt: it builds the widgets, hands each control's event to the
// window's logic, and shows what the logic asks for. Its files: MainForm.cpp (life, wiring, help
// menu), MainFormDesign.cpp (widgets and menus), MainFormFrontEnd.cpp (dialogs, console, menu
// items, tray), MainFormEntry.cpp (the entry's keys and text), MainFormFont.cpp (Qt fonts).
class TMainForm : public QMainWindow, private window::TMainWindowFrontEnd {
    Q_OBJECT
public:
    // settingsPath: the settings file to open; dialogs: where questions and boxes go.
    TMainForm(const std::string& settingsPath, TDialogs& dialogs, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Menus and their items.
    QMenu* FileMenu;
    QAction* StartItem;
    QAction* StopItem;
    QAction* FileSeparator;
    QAction* SaveConsoleAsItem;
    QAction* ExitItem;
    QMenu* EditMenu;
    QAction* CopyItem;
    QAction* EditSeparator;
    QAction* ClearItem;
    QMenu* OptionsMenu;
    QAction* VelmorLocationItem;
    QAction* ServerOptionsItem;
    QAction* RestartOnEndItem;

    QAction* KeepLogItem;
    QAction* FontItem;
    QAction* OptionsSeparator;
    QAction* StartServerAutomaticallyItem;
    QMenu* HelpMenu;
    QAction* WebsiteItem;
    QAction* ForumsItem;
    QAction* IRCItem;
    QAction* AboutSeparator;
    QAction* AboutItem;
    // Controls.
    QWidget* BottomPanel;
    QLineEdit* SendEdit;
    QPushButton* SendButton;
    QWidget* TopPanel;
    TConsoleView* MainMemo;
    TExecutableOpenDialog* ExecutableOpenDialog;
    tray::TTrayIcon* JvTrayIcon1;

    // What the window does; it owns the server's controller and the settings file.
    std::unique_ptr<window::TMainWindowLogic> Logic;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void ConnectHandlers();

    // Command entry.
    void LimitEntryLength();
    bool SendEditKeyPress(QKeyEvent* Key);
    static bool IsEnterKey(const QKeyEvent* Key);
    // Up or Down: shows a line sent before; false for any other key.
    bool RecallLine(const QKeyEvent* Key);
    // Help.
    void WebsiteItemClick();
    void ForumsItemClick();
    void IRCItemClick();
    void AboutItemClick();

    // What the logic asks of the window.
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

    TDialogs& Dialogs;
    std::shared_ptr<QtMainThreadInvoker> MainThread;
    // The logic's timers, and what each calls when it is due.
    QTimer Timers[window::TimerCount];
    std::function<void()> TimerDue[window::TimerCount];
};

} // namespace app
