// The window's layout, components and menu tree.
#include "app/ConsoleView.h"
#include "app/ExecutableOpenDialog.h"
#include "app/MainForm.h"
#include "app/ProgramIcon.h"
#include "tray/TrayIcon.h"
#include "window/ProgramTexts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>


namespace app {
namespace {

// The entry strip: the entry box takes every change of width, the button keeps to the right edge.
class TBottomPanel : public QWidget {
public:
    static constexpr int Height = 25;
    static constexpr int ButtonWidth = 70;
    static constexpr int ButtonHeight = 22;
    static constexpr int ButtonRightGap = 2;
    static constexpr int EditRightGap = 75;

    TBottomPanel(QWidget* parent, QLineEdit* edit, QPushButton* button) : QWidget(parent), Edit(edit), Button(button)
    {
        setFixedHeight(Height);
        Edit->setParent(this);
        Button->setParent(this);
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        Edit->setGeometry(0, 3, std::max(0, width() - EditRightGap), 21);
        Button->setGeometry(width() - ButtonRightGap - ButtonWidth, 2, ButtonWidth, ButtonHeight);
    }

private:
    QLineEdit* Edit;
    QPushButton* Button;
};

QAction* addItem(QMenu* menu, const char* name, const char* caption, bool enabled = true)
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QLatin1String(name));
    item->setEnabled(enabled);
    return item;
}

QAction* addSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const char* caption)
{
    QMenu* menu = bar->addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QLatin1String(name));
    return menu;
}

} // namespace

void TMainForm::CreateComponents()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QString::fromUtf8(window::ProgramName));
    setWindowIcon(programIcon());
    menuBar()->setObjectName(QStringLiteral("MainMenu"));

    FileMenu = addMenu(menuBar(), "FileMenu", window::FileMenuCaption);
    StartItem = addItem(FileMenu, "StartItem", window::StartItemCaption);
    StopItem = addItem(FileMenu, "StopItem", window::StopItemCaption, false);
    FileSeparator = addSeparator(FileMenu, "FileSeparator");
    SaveConsoleAsItem = addItem(FileMenu, "SaveConsoleAsItem", window::SaveConsoleAsItemCaption);
    ExitItem = addItem(FileMenu, "ExitItem", window::ExitItemCaption);

    EditMenu = addMenu(menuBar(), "EditMenu", window::EditMenuCaption);
    CopyItem = addItem(EditMenu, "CopyItem", window::CopyItemCaption, false);
    EditSeparator = addSeparator(EditMenu, "EditSeparator");
    ClearItem = addItem(EditMenu, "ClearItem", window::ClearItemCaption);

    OptionsMenu = addMenu(menuBar(), "OptionsMenu", window::OptionsMenuCaption);
    VelmorLocationItem = addItem(OptionsMenu, "VelmorLocationItem", window::VelmorLocationItemCaption);
    ServerOptionsItem = addItem(OptionsMenu, "ServerOptionsItem", window::ServerOptionsItemCaption);
    RestartOnEndItem = addItem(OptionsMenu, "RestartOnEndItem", window::RestartOnEndItemCaption);
    RestartOnEndItem->setCheckable(true);
    KeepLogItem = addItem(OptionsMenu, "KeepLogItem", window::KeepLogItemCaption);
    KeepLogItem->setCheckable(true);
    FontItem = addItem(OptionsMenu, "FontItem", window::FontItemCaption);
    OptionsSeparator = addSeparator(OptionsMenu, "OptionsSeparator");
    StartServerAutomaticallyItem =
        addItem(OptionsMenu, "StartServerAutomaticallyItem", window::StartServerAutomaticallyItemCaption, false);

    HelpMenu = addMenu(menuBar(), "HelpMenu", window::HelpMenuCaption);
    WebsiteItem = addItem(HelpMenu, "WebsiteItem", window::WebsiteItemCaption);
    ForumsItem = addItem(HelpMenu, "ForumsItem", window::ForumsItemCaption);
    IRCItem = addItem(HelpMenu, "IRCItem", window::IRCItemCaption);
    AboutSeparator = addSeparator(HelpMenu, "AboutSeparator");
    AboutItem = addItem(HelpMenu, "AboutItem", window::AboutItemCaption);

    auto* client = new QWidget(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);

    // The panel is disabled so that nothing reaches the view; the view still draws as enabled.
    TopPanel = new QWidget(client);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    TopPanel->setEnabled(false);
    auto* topLayout = new QVBoxLayout(TopPanel);
    topLayout->setContentsMargins(0, 0, 0, 0);
    MainMemo = new TConsoleView(TopPanel);
    MainMemo->setObjectName(QStringLiteral("MainMemo"));
    MainMemo->setAccessibleName(QString::fromUtf8(window::ConsoleAccessibleName));
    topLayout->addWidget(MainMemo);

    SendEdit = new QLineEdit;
    SendEdit->setObjectName(QStringLiteral("SendEdit"));
    SendEdit->setAccessibleName(QString::fromUtf8(window::CommandAccessibleName));
    SendButton = new QPushButton(QString::fromUtf8(window::SendButtonCaption));
    SendButton->setObjectName(QStringLiteral("SendButton"));
    SendButton->setAccessibleName(QString::fromUtf8(window::SendAccessibleName));
    SendButton->setAutoDefault(false);
    SendButton->setDefault(false);
    BottomPanel = new TBottomPanel(client, SendEdit, SendButton);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    setTabOrder(SendEdit, SendButton);

    clientLayout->addWidget(TopPanel, 1);
    clientLayout->addWidget(BottomPanel);
    setCentralWidget(client);

    // The entry strip uses the screen's menu font; the view keeps a font of its own.
    setFont(QApplication::font("QMenu"));
    QFont consoleFont(QStringLiteral("Courier New"), 10);
    // Where the face is missing, another fixed-pitch one stands in: the view still looks like a console.
    consoleFont.setStyleHint(QFont::TypeWriter);
    MainMemo->setFont(consoleFont);

    ExecutableOpenDialog = new TExecutableOpenDialog(this);
    JvTrayIcon1 = new tray::TTrayIcon(this, programIcon());
    JvTrayIcon1->setObjectName(QStringLiteral("JvTrayIcon1"));

    resize(548, 274 + menuBar()->sizeHint().height());
    SendEdit->setFocus();
}

} // namespace app
