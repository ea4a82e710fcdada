// Up and Down in the entry bring back the lines sent in this run.
#include "MainFormFixture.h"

#include "window/MainWindowLogicProbe.h"

#include <QLineEdit>
#include <QTest>
#include <initializer_list>

using namespace mainformtest;

namespace {

// Puts the line in at the caret, as typing would (QTest types only ASCII), and presses Enter.
void typeLine(TMainForm& window, const QString& line)
{
    window.SendEdit->insert(line);
    QTest::keyClick(window.SendEdit, Qt::Key_Return);
}

struct TKey {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers = Qt::NoModifier;
};

// Presses the keys in the entry; what it showed after each, "|" marking a caret not at the end.
QStringList press(TMainForm& window, std::initializer_list<TKey> keys)
{
    QStringList shown;
    for (const TKey& key : keys) {
        QTest::keyClick(window.SendEdit, key.Key, key.Modifiers);
        const QString text = window.SendEdit->text();
        shown << (window.SendEdit->cursorPosition() == text.size() ? text : text + QStringLiteral("|"));
    }
    return shown;
}

const TKey Up{Qt::Key_Up};
const TKey Down{Qt::Key_Down};

} // namespace

class CommandRecallTest : public MainFormFixture {
    Q_OBJECT

private slots:
    void upAndDownWalkThroughTheLinesSent()
    {
        const QString received = folder->filePath(QStringLiteral("received"));
        storeServerPath(TestServer);
        useScript("copyin:" + received.toLocal8Bit());
        auto window = makeWindow();
        window->StartItem->trigger();
        const QString say = QStringLiteral("say h\u00e9");
        typeLine(*window, QStringLiteral("status"));
        typeLine(*window, say);
        typeLine(*window, say);

        QTest::keyClicks(window->SendEdit, QStringLiteral("sa"));
        QTest::keyClick(window->SendEdit, Qt::Key_Home);
        QCOMPARE(press(*window, {Up, Up, Up, Down, {Qt::Key_Down, Qt::KeypadModifier}, Down}),
            QStringList({say, "status", "status", say, "sa", "sa"}));

        // A recalled line, edited and sent, is remembered beside the line it came from.
        press(*window, {Up, Up});
        typeLine(*window, QStringLiteral(" now"));
        QVERIFY(transcript(*window).endsWith("\nstatus now\n"));
        QCOMPARE(press(*window, {Up, Up, Up, Up}), QStringList({"status now", say, "status", "status"}));
        QTRY_COMPARE(readAll(received), (QStringLiteral("status\n") + say + "\n" + say + "\nstatus now\n").toLocal8Bit());
    }

    void theLinesOutliveClearStopAndStart()
    {
        const QString received = folder->filePath(QStringLiteral("received"));
        storeServerPath(TestServer);
        auto window = makeWindow();
        window->StartItem->trigger();
        typeLine(*window, QStringLiteral("status"));
        window->ClearItem->trigger();
        typeLine(*window, QStringLiteral("help"));
        dialogs.confirmAnswers = {true};
        window->StopItem->trigger();
        QVERIFY(!window::TMainWindowLogicProbe::ServerRunning(*window->Logic));

        useScript("copyin:" + received.toLocal8Bit());
        window->StartItem->trigger();
        QCOMPARE(press(*window, {Up, Up}), QStringList({"help", "status"}));
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QTRY_COMPARE(readAll(received), QByteArray("status\n"));
        QVERIFY(transcript(*window).endsWith("...\nstatus\n"));
    }

    void aLineNotSentIsNotRemembered_data()
    {
        QTest::addColumn<bool>("serverStarted");
        QTest::addColumn<QStringList>("shownByUpAndDown");
        // Within the entry's length, but more bytes than the outgoing queue holds: refused whole.
        const QString huge(600000, QChar(0xE9));
        // The entry keeps the line that no server read; nothing to recall.
        QTest::newRow("no server yet") << false << QStringList({"status", "status"});
        // The entry keeps the refused line: Up recalls the line before it, Down brings it back.
        QTest::newRow("refused by the server") << true << QStringList({"first", huge});
    }

    void aLineNotSentIsNotRemembered()
    {
        QFETCH(bool, serverStarted);
        QFETCH(QStringList, shownByUpAndDown);
        storeServerPath(TestServer);
        auto window = makeWindow();
        if (serverStarted) {
            window->StartItem->trigger();
            typeLine(*window, QStringLiteral("first"));
            window->SendEdit->setText(shownByUpAndDown.last());
            QTest::keyClick(window->SendEdit, Qt::Key_Return);
            QCOMPARE(dialogs.errors.size(), 1);
        } else {
            typeLine(*window, QStringLiteral("status"));
        }
        QCOMPARE(press(*window, {Up, Down}), shownByUpAndDown);
    }
};

QTEST_MAIN(CommandRecallTest)
#include "CommandRecallTest.moc"
