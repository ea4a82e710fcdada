#include "app/MainForm.h"

#include "app/AboutBox.h"
#include "app/HelpLinks.h"
#include "app/QtMainThreadInvoker.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace app {

TMainForm::TMainForm(const std::string& settingsPath, TDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent)
    , Dialogs(dialogs)
    , MainThread(std::make_shared<QtMainThreadInvoker>())
{
    CreateComponents();
    ConnectHandlers();
    window::TMainWindowFrontEnd& frontEnd = *this;
    Logic = std::make_unique<window::TMainWindowLogic>(frontEnd, settingsPath, MainThread);
    LimitEntryLength();
}

TMainForm::~TMainForm()
{
    // From here on no chunk reaches this window: a pump still waiting on a hand-over is refused.
    MainThread->close();
    // The entry asks the logic whether it may hold its text, also as it loses the focus while the
    // window goes: without the logic there is nothing left to ask.
    SendEdit->setValidator(nullptr);
    // Stops the server and writes the settings while the widgets are still there.
    Logic.reset();
}

void TMainForm::ConnectHandlers()
{
    using window::TMainWindowLogic;
    const std::pair<QAction*, void (TMainWindowLogic::*)()> commands[] = {
        {StartItem, &TMainWindowLogic::StartItemClick},
        {StopItem, &TMainWindowLogic::StopItemClick},
        {ExitItem, &TMainWindowLogic::ExitItemClick},
        {CopyItem, &TMainWindowLogic::CopyItemClick},
        {ClearItem, &TMainWindowLogic::ClearItemClick},
        {VelmorLocationItem, &TMainWindowLogic::VelmorLocationItemClick},
        {ServerOptionsItem, &TMainWindowLogic::ServerOptionsItemClick},
        {RestartOnEndItem, &TMainWindowLogic::RestartItemClick},
        {FontItem, &TMainWindowLogic::FontItemClick},
        {SaveConsoleAsItem, &TMainWindowLogic::SaveConsoleAsItemClick},
        {KeepLogItem, &TMainWindowLogic::KeepLogItemClick},
    };
    for (auto [item, handler] : commands)
        connect(item, &QAction::triggered, this, [this, handler = handler] { Logic->Guarded([&] { (*Logic.*handler)(); }); });
    const std::pair<QAction*, void (TMainForm::*)()> helpItems[] = {
        {WebsiteItem, &TMainForm::WebsiteItemClick},
        {ForumsItem, &TMainForm::ForumsItemClick},
        {IRCItem, &TMainForm::IRCItemClick},
        {AboutItem, &TMainForm::AboutItemClick},
    };
    for (auto [item, handler] : helpItems)
        connect(item, &QAction::triggered, this, [this, handler = handler] { Logic->Guarded([&] { (this->*handler)(); }); });
    connect(SendButton, &QPushButton::clicked, this, [this] { Logic->Guarded([this] { Logic->SendButtonClick(); }); });
    for (std::size_t timer = 0; timer < window::TimerCount; ++timer) {
        Timers[timer].setSingleShot(true);
        connect(&Timers[timer], &QTimer::timeout, this, [this, timer] {
            if (TimerDue[timer])
                std::exchange(TimerDue[timer], nullptr)();
        });
    }
    SendEdit->installEventFilter(this);
    SendButton->installEventFilter(this);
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

void TMainForm::closeEvent(QCloseEvent* event)
{
    event->setAccepted(Logic->TryClose());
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
