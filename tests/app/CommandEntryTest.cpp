// The entry strip: typed lines reach the server and are echoed.
#include "MainFormFixture.h"

#include "window/MainWindowLogicProbe.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mainformtest;

class CommandEntryTest : public MainFormFixture {
    Q_OBJECT

private slots:
    void enterAndSendDeliverTheLine()
    {
        const QString received = folder->filePath(QStringLiteral("received"));
        storeServerPath(TestServer);
        useScript("out:prompt> ;copyin:" + received.toLocal8Bit());
        auto window = makeWindow();
        window->StartItem->trigger();
        QTRY_VERIFY(transcript(*window).endsWith("prompt> "));

        QTest::keyClicks(window->SendEdit, QStringLiteral(" status "));
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QCOMPARE(window->SendEdit->text(), QString());
        QVERIFY(transcript(*window).endsWith("prompt>  status \n"));

        window->SendEdit->setText(QStringLiteral("say h\u00e9"));
        window->SendButton->setFocus();
        QTest::mouseClick(window->SendButton, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), window->SendEdit);
        QTest::keyClick(window->SendEdit, Qt::Key_Enter);
        QVERIFY(transcript(*window).endsWith(QStringLiteral(" status \nsay h\u00e9\n\n")));
        QTRY_COMPARE(readAll(received), QStringLiteral(" status \nsay h\u00e9\n\n").toLocal8Bit());
    }

    void everyWayOfSendingDoesTheSame_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Enter in the entry box") << 0;
        QTest::newRow("mouse click on Send") << 1;
        QTest::newRow("Alt+S") << 2;
        QTest::newRow("Space on the focused button") << 3;
        QTest::newRow("Enter on the focused button") << 4;
    }

    void everyWayOfSendingDoesTheSame()
    {
        QFETCH(int, way);
        storeServerPath(TestServer);
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->StartItem->trigger();
        window->SendEdit->setText(QStringLiteral("help"));
        if (way >= 3)
            window->SendButton->setFocus();
        switch (way) {
        case 0: QTest::keyClick(window->SendEdit, Qt::Key_Return); break;
        case 1: QTest::mouseClick(window->SendButton, Qt::LeftButton); break;
        case 2: QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier); break;
        case 3: QTest::keyClick(window->SendButton, Qt::Key_Space); break;
        case 4: QTest::keyClick(window->SendButton, Qt::Key_Return); break;
        }
        // The access key presses the button visibly, so its click comes a moment later.
        QTRY_VERIFY(transcript(*window).endsWith("...\nhelp\n"));
        QCOMPARE(window->SendEdit->text(), QString());
        QCOMPARE(QApplication::focusWidget(), window->SendEdit);
        window::TMainWindowLogicProbe::EndRun(*window->Logic);
    }

    void withoutAServerALineStaysInTheEntryAndTheConsoleSaysSo()
    {
        auto window = makeWindow();
        QTest::keyClicks(window->SendEdit, QStringLiteral("status"));
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QCOMPARE(transcript(*window), QStringLiteral("Velmor is not running: the line was not sent.\n"));
        QCOMPARE(window->SendEdit->text(), QStringLiteral("status"));
    }

    // The server reads nothing: lines wait for it without holding up the window, it is said once
    // that they wait, and a line that would let too much wait is refused and kept in the entry.
    void aServerThatDoesNotReadIsToldAboutOnceAndTooMuchIsRefused()
    {
        storeServerPath(TestServer);
        auto window = makeWindow();
        window->StartItem->trigger();
        const QString big(600000, QLatin1Char('x'));
        for (const QString& line : {big, QStringLiteral("status")}) {
            window->SendEdit->setText(line);
            QTest::keyClick(window->SendEdit, Qt::Key_Return);
            QCOMPARE(window->SendEdit->text(), QString());
            QVERIFY(transcript(*window).endsWith(line + "\n"));
        }
        QVERIFY(dialogs.errors.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(dialogs.errors.size(), 1, 10000);
        QVERIFY(dialogs.errors.first().startsWith("The server is not reading its input: "));
        QVERIFY(dialogs.errors.first().endsWith(" bytes are waiting."));

        const QString transcriptBefore = transcript(*window);
        window->SendEdit->setText(big);
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QCOMPARE(dialogs.errors.size(), 2);
        QVERIFY(dialogs.errors.last().contains("not sent"));
        QCOMPARE(window->SendEdit->text(), big);
        QCOMPARE(transcript(*window), transcriptBefore);
        QTest::qWait(2500);
        QCOMPARE(dialogs.errors.size(), 2);
        window::TMainWindowLogicProbe::EndRun(*window->Logic);
    }

    // Pasted through the clipboard with Ctrl+V into an entry that holds "say " with the caret at
    // its end: a line up to the limit is taken and sent whole; one character more and the paste
    // is refused with the box, the entry keeping what it had.
    void aPasteIsTakenWholeOrRefusedWhole_data()
    {
        QTest::addColumn<int>("pastedLength");
        QTest::addColumn<bool>("taken");
        const int room = static_cast<int>(window::TMainWindowLogic::EntryLimit) - 4;
        QTest::newRow("300 kB") << 300 * 1024 << true;
        QTest::newRow("up to the limit") << room << true;
        QTest::newRow("one past the limit") << room + 1 << false;
        QTest::newRow("far past the limit") << 3 * room << false;
    }

    void aPasteIsTakenWholeOrRefusedWhole()
    {
        QFETCH(int, pastedLength);
        QFETCH(bool, taken);
        const QString received = folder->filePath(QStringLiteral("received"));
        storeServerPath(TestServer);
        useScript("copyin:" + received.toLocal8Bit());
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        window->StartItem->trigger();
        QString pasted(pastedLength, QLatin1Char('0'));
        for (int i = 0; i < pastedLength; ++i)
            pasted[i] = QLatin1Char(static_cast<char>('0' + i % 10));
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClicks(window->SendEdit, QStringLiteral("say "));
        QTest::keySequence(window->SendEdit, QKeySequence::Paste);
        if (!taken) {
            QCOMPARE(window->SendEdit->text(), QStringLiteral("say "));
            QTRY_COMPARE(dialogs.errors.size(), 1);
            QVERIFY(dialogs.errors.first().startsWith("The text was not pasted: the command line holds at most "));
            return;
        }
        QCOMPARE(window->SendEdit->text().size(), 4 + pastedLength);
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(received).size(), 4 + pastedLength + 1, 20000);
        QCOMPARE(readAll(received), ("say " + pasted + "\n").toLatin1());
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(CommandEntryTest)
#include "CommandEntryTest.moc"
