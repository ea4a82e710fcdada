// Options > Server Options...: the dialog drawn with Qt's controls, typed into as an operator
// types, and the menu item that stores what it says.
#include "MainFormFixture.h"

#include "app/OptionsDialog.h"
#include "window/ServerOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace mainformtest;

class ServerOptionsDialogTest : public MainFormFixture {
    Q_OBJECT

    struct Box {
        window::TOptionsDialog dialog = window::ServerOptionsDialog({});
        QStringList refusals;
        app::TOptionsDialogBox box{dialog, [this](QWidget*, const QString& message) { refusals << message; }};
        QPlainTextEdit* lines() { return box.findChild<QPlainTextEdit*>(); }
        QCheckBox* signal() { return box.findChild<QCheckBox*>(); }
        QLineEdit* field(int index) { return box.findChildren<QLineEdit*>().at(index); }
        void ok() { box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }
    };

private slots:
    void whatIsTypedIsWhatTheOptionsSay()
    {
        Box shown;
        shown.box.show();
        shown.box.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&shown.box));
        QCOMPARE(shown.field(0)->text(), QStringLiteral("30"));
        shown.lines()->setFocus();
        QTest::keyClicks(shown.lines(), QStringLiteral("save-all"));
        QTest::keyClick(shown.lines(), Qt::Key_Return);
        QTest::keyClicks(shown.lines(), QStringLiteral("stop"));
        // Tab leaves the lines for the check box, as in every other field.
        QTest::keyClick(shown.lines(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), shown.signal());
        QTest::keyClick(shown.signal(), Qt::Key_Space);
        shown.field(0)->selectAll();
        QTest::keyClicks(shown.field(0), QStringLiteral("90"));
        QTest::keyClicks(shown.field(1), QStringLiteral("-world \"My World\""));
        // Enter in a line field is OK.
        QTest::keyClick(shown.field(1), Qt::Key_Return);

        QCOMPARE(shown.box.result(), int(QDialog::Accepted));
        QVERIFY(shown.refusals.isEmpty());
        const auto options = std::get<window::TServerOptions>(window::ServerOptionsFrom(shown.dialog));
        QCOMPARE(options.StopCommands, (std::vector<std::string>{"save-all", "stop"}));
        QVERIFY(options.StopSignal);
        QCOMPARE(options.StopWaitSeconds, 90);
        QCOMPARE(options.Arguments, std::string("-world \"My World\""));
    }

    void aRefusedValueIsToldAndTheDialogStaysAsItWas()
    {
        Box shown;
        shown.box.show();
        shown.field(0)->selectAll();
        QTest::keyClicks(shown.field(0), QStringLiteral("soon"));
        shown.ok();
        QCOMPARE(shown.refusals.size(), 1);
        QVERIFY(shown.refusals[0].startsWith("The wait must be a whole number of seconds from 0 to 3600"));
        QVERIFY(shown.box.isVisible());
        QCOMPARE(shown.field(0)->text(), QStringLiteral("soon"));
        QCOMPARE(shown.dialog.Groups[0].Fields[2].Value, std::string("30"));
    }

    void theMenuItemStoresTheOptions()
    {
        storeServerPath(TestServer);
        auto window = makeWindow();
        dialogs.optionsEdits.push_back([](window::TOptionsDialog& dialog) {
            dialog.Groups[0].Fields[0].Value = "stop";
            return true;
        });
        window->ServerOptionsItem->trigger();
        QVERIFY(readAll(settingsPath()).contains("\r\nStopCommand=stop\r\n"));
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(ServerOptionsDialogTest)
#include "ServerOptionsDialogTest.moc"
