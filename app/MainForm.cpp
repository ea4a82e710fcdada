#include "app/MainForm.h"

#include "app/AboutBox.h"
#include "app/ConsoleView.h"
#include "app/HelpLinks.h"
#include "app/QtMainThreadInvoker.h"
#include "app/TranscriptMimeData.h"
#include "prefs/SettingsFile.h"
#include "server/VelmorController.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <iterator>

namespace app {

TMainForm::TMainForm(const std::string& settingsPath, TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent)
    , Dialogs(dialogs)
    , MainThread(std::make_shared<QtMainThreadInvoker>())
{
    CreateComponents();
    ConnectHandlers();
    IniFile = std::make_unique<prefs::TSettingsFile>(settingsPath);
    if (IniFile->OpenError())
        Dialogs.ShowError(this, QString::fromStdString(*IniFile->OpenError()));
    ApplyStoredConsoleFont();
}

TMainForm::~TMainForm()
{
    // From here on no chunk reaches this window: a pump still waiting on a hand-over is refused.
    MainThread->close();
    // Closing stops the server; a program ended by a signal gets here without closing.
    if (Controller)
        Controller->Stop();
    FormDestroy();
}

void TMainForm::ConnectHandlers()
{
    const std::pair<QAction*, void (TMainForm::*)()> items[] = {
        {StartItem, &TMainForm::StartItemClick},
        {StopItem, &TMainForm::StopItemClick},
        {ExitItem, &TMainForm::ExitItemClick},
        {CopyItem, &TMainForm::CopyItemClick},
        {ClearItem, &TMainForm::ClearItemClick},
        {VelmorLocationItem, &TMainForm::VelmorLocationItemClick},
        {FontItem, &TMainForm::FontItemClick},
        {WebsiteItem, &TMainForm::WebsiteItemClick},
        {ForumsItem, &TMainForm::ForumsItemClick},
        {IRCItem, &TMainForm::IRCItemClick},
        {AboutItem, &TMainForm::AboutItemClick},
    };
    for (auto [item, handler] : items)
        connect(item, &QAction::triggered, this, [this, handler = handler] { Guarded([&] { (this->*handler)(); }); });
    connect(SendButton, &QPushButton::clicked, this, [this] { Guarded([this] { SendButtonClick(); }); });
    SendEdit->installEventFilter(this);
    SendButton->installEventFilter(this);
}

void TMainForm::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        Dialogs.ShowError(this, QString::fromLocal8Bit(error.what()));
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == SendEdit)
            return SendEditKeyPress(key);
        // The focused button takes Enter as well as Space, though it is no default button.
        if (watched == SendButton && IsEnterKey(key)) {
            SendButton->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::AppendText(const QString& Text)
{
    MainMemo->append(Text);
    CopyItem->setEnabled(true);
}

void TMainForm::AppendText(std::string_view Utf8)
{
    MainMemo->appendUtf8(Utf8);
    CopyItem->setEnabled(true);
}

// A NUL byte is not shown; the rest of its chunk is. `Buffer` holds the result when it differs.
static std::string_view withoutNul(std::string_view text, std::string& Buffer)
{
    if (text.find('\0') == std::string_view::npos)
        return text;
    Buffer.clear();
    std::remove_copy(text.begin(), text.end(), std::back_inserter(Buffer), '\0');
    return Buffer;
}

// Server output is UTF-8, as the system's text is; it is checked and stored as it stands.
void TMainForm::ServerOutput(const std::string& Text)
{
    AppendText(withoutNul(OutputText.take(Text), NulFreeText));
}

void TMainForm::ServerError(const std::string& Text)
{
    AppendText(std::string_view("ERROR: "));
    AppendText(withoutNul(ErrorText.take(Text), NulFreeText));
}

void TMainForm::CopyItemClick()
{
    // The clipboard takes the data over; the text is made only when a program pastes it.
    QGuiApplication::clipboard()->setMimeData(
        std::make_unique<TTranscriptMimeData>(MainMemo->transcript().snapshot()).release());
}

void TMainForm::ClearItemClick()
{
    MainMemo->clear();
    CopyItem->setEnabled(false);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    Guarded([&] {
        canClose = FormCloseQuery();
        if (canClose)
            FormClose();
    });
    event->setAccepted(canClose);
}

void TMainForm::WebsiteItemClick()
{
    openHelpLink(WebsiteAddress);
}

void TMainForm::ForumsItemClick()
{
    openHelpLink(ForumsAddress);
}

void TMainForm::IRCItemClick()
{
    openHelpLink(IRCAddress);
}

void TMainForm::AboutItemClick()
{
    TAboutBox::ShowAboutBox();
}

} // namespace app
