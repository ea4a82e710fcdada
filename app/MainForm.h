#pragma once

#include "app/Dialogs.h"
#include "platform/ServerTextDecoder.h"
#include "window/CommandHistory.h"

#include <QMainWindow>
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

namespace platform {
struct ProcessEnd;
}
namespace prefs {
class TSettingsFile;
}
namespace server {
class TVelmorController;
}
namespace tray {
class TTrayIcon;
}

namespace app {

class QtMainThreadInvoker;
class TConsoleView;
class TExecutableOpenDialog;

// The program's single window: the console view of the server's output, the entry strip for its
// commands, and the menus that start, stop and locate it, set the console font and open the help.
class TMainForm : public QMainWindow {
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
    QAction* ExitItem;
    QMenu* EditMenu;
    QAction* CopyItem;
    QAction* EditSeparator;
    QAction* ClearItem;
    QMenu* OptionsMenu;
    QAction* VelmorLocationItem;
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

    // The current or last server run, or none before the first start.
    std::shared_ptr<server::TVelmorController> Controller;
    std::unique_ptr<prefs::TSettingsFile> IniFile;

    void AppendText(const QString& Text);
    // The same for text that is valid UTF-8 already.
    void AppendText(std::string_view Utf8);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void ConnectHandlers();
    // Runs a command; what it throws goes to the error box and the program carries on.
    void Guarded(const std::function<void()>& action);

    // Console view.
    void ServerOutput(const std::string& Text);
    void ServerError(const std::string& Text);
    void CopyItemClick();
    void ClearItemClick();
    // Server commands.
    void StartItemClick();
    void StartServer();
    void VelmorLocationItemClick();
    // Shows the open-file dialog until the operator chooses a path that the settings file can
    // hold, or cancels; such a path is local 8-bit text.
    std::optional<std::string> LocateServer();
    void StopItemClick();
    void StopServer();
    void ServerEnded(const platform::ProcessEnd& End);
    void ExitItemClick();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    // Command entry.
    void SendButtonClick();
    bool SendEditKeyPress(QKeyEvent* Key);
    static bool IsEnterKey(const QKeyEvent* Key);
    // Up or Down: shows a line sent before; false for any other key.
    bool RecallLine(const QKeyEvent* Key);
    // Console font.
    void ApplyStoredConsoleFont();
    void StoreConsoleFont();
    void FontItemClick();
    // Help.
    void WebsiteItemClick();
    void ForumsItemClick();
    void IRCItemClick();
    void AboutItemClick();

    TDialogs& Dialogs;
    std::shared_ptr<QtMainThreadInvoker> MainThread;
    // The lines sent in this run, for Up and Down in SendEdit.
    window::TCommandHistory CommandHistory;
    // One per stream, so that a character split over two chunks shows whole.
    platform::ServerTextDecoder OutputText;
    platform::ServerTextDecoder ErrorText;
    // Server output with its NUL bytes left out, when it had any.
    std::string NulFreeText;
};

} // namespace app
