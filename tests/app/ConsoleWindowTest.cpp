// The window at start, its layout, and the console view fed by the server.
#include "MainFormFixture.h"

#include "window/MainWindowLogicProbe.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>

using namespace mainformtest;

class ConsoleWindowTest : public MainFormFixture {
    Q_OBJECT

private slots:
    void startsEmptyWithTheEntryFocused()
    {
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(window->MainMemo->isEmpty());
        QVERIFY(menusShow(*window, false));
        QVERIFY(!window->CopyItem->isEnabled());
        QVERIFY(!window->StartServerAutomaticallyItem->isEnabled());
        QCOMPARE(QApplication::focusWidget(), window->SendEdit);
        QVERIFY(!window::TMainWindowLogicProbe::HasRun(*window->Logic));
        QVERIFY(dialogs.errors.isEmpty());
    }

    void resizingKeepsTheEntryStripAtTheBottom()
    {
        auto window = makeWindow();
        for (QSize size : {QSize(548, 300), QSize(900, 600), QSize(300, 200)}) {
            window->resize(size);
            QTRY_COMPARE(window->BottomPanel->width(), window->centralWidget()->width());
            const int width = window->BottomPanel->width();
            QCOMPARE(window->BottomPanel->height(), 25);
            QCOMPARE(window->BottomPanel->geometry().bottom(), window->centralWidget()->height() - 1);
            QCOMPARE(window->SendEdit->geometry(), QRect(0, 3, width - 75, 21));
            QCOMPARE(window->SendButton->geometry(), QRect(width - 72, 2, 70, 22));
            QCOMPARE(window->TopPanel->height(), window->centralWidget()->height() - 25);
        }
    }

    void serverOutputAppearsAsItArrives()
    {
        storeServerPath(TestServer);
        useScript("err:one\\ntwo\\nthree\\n;sleep:300;out:no line end;sleep:300;out: continued\\n;nul");
        auto window = makeWindow();
        window->StartItem->trigger();
        // A NUL is left out; what follows it in its chunk is shown, and copied.
        QTRY_VERIFY(transcript(*window).endsWith("continued\nab"));
        QCOMPARE(transcript(*window).section("...\n", 1),
            QStringLiteral("ERROR: one\ntwo\nthree\nno line end continued\nab"));
        window->CopyItem->trigger();
        QCOMPARE(QApplication::clipboard()->text(), transcript(*window));
    }

    void copyGivesTheWholeTextAndClearStartsAnew()
    {
        auto window = makeWindow();
        window->Logic->AppendText("old\n");
        QVERIFY(window->CopyItem->isEnabled());
        window->ClearItem->trigger();
        QVERIFY(!window->CopyItem->isEnabled());
        window->Logic->AppendText("new\r\nline");
        window->CopyItem->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("new\r\nline"));
    }

    // What a screen reader finds: the console as an enabled read-only text in its disabled panel,
    // the entry and the button by name.
    void screenReaderFindsTheControlsByName()
    {
        auto window = makeWindow();
        window->Logic->AppendText("banner\r\n");
        const auto named = [](QWidget* widget) { return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name); };
        QCOMPARE(named(window->MainMemo), QStringLiteral("Console"));
        QCOMPARE(named(window->SendEdit), QStringLiteral("Command"));
        QCOMPARE(named(window->SendButton), QStringLiteral("Send"));
        QCOMPARE(window->SendButton->text(), QStringLiteral("&Send"));

        QVERIFY(!window->TopPanel->isEnabled());
        QAccessibleInterface* console = QAccessible::queryAccessibleInterface(window->MainMemo);
        QCOMPARE(console->role(), QAccessible::EditableText);
        QVERIFY(!console->state().disabled);
        QVERIFY(console->state().readOnly);
        QCOMPARE(console->textInterface()->text(0, -1), QStringLiteral("banner\r\n"));
    }

    // What was copied stays on the clipboard, as UTF-8, whatever the view does afterwards.
    void copiedTextOutlivesClearAndNewOutput()
    {
        auto window = makeWindow();
        const QString copied = QStringLiteral("Gr\u00fc\u00dfe \u20ac \u4e2d\u6587\r\n") + QString(3 * 1024 * 1024, QLatin1Char('x'))
            + QString::fromUtf8("\xF0\x9F\x98\x80\rend");
        window->Logic->AppendText(copied.toStdString());
        window->CopyItem->trigger();
        window->Logic->AppendText("after the copy");
        window->ClearItem->trigger();
        window->Logic->AppendText("after the clear");

        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasText());
        QVERIFY(data->formats().contains(QStringLiteral("text/plain;charset=utf-8")));
        QCOMPARE(data->data(QStringLiteral("text/plain")), copied.toUtf8());
        QCOMPARE(data->data(QStringLiteral("text/plain;charset=utf-8")), copied.toUtf8());
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // The real question box, found on screen and answered there.
    void outputArrivingDuringAQuestionIsThereWhenItCloses()
    {
        storeServerPath(TestServer);
        useScript("sleep:400;out:while asked\\n");
        app::TQtDialogs realDialogs;
        TMainForm window(settingsPath().toStdString(), realDialogs);
        window.show();
        window.StartItem->trigger();

        QString asked;
        QTimer answer;
        answer.setInterval(50);
        connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !transcript(window).contains("while asked"))
                return;
            asked = box->windowTitle() + "|" + box->text();
            QVERIFY(box->defaultButton() == box->button(QMessageBox::Yes));
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        answer.start();
        window.StopItem->trigger();
        answer.stop();

        QCOMPARE(asked, QStringLiteral("Confirm|Are you sure you want to shut down Velmor?"));
        QVERIFY(window::TMainWindowLogicProbe::ServerRunning(*window.Logic));
        QVERIFY(transcript(window).endsWith("while asked\n"));
        window::TMainWindowLogicProbe::EndRun(*window.Logic);
    }

    // The question stands in the middle of the screen, wherever the window is.
    void theQuestionIsCentredOnTheScreen()
    {
        app::TQtDialogs realDialogs;
        TMainForm window(settingsPath().toStdString(), realDialogs);
        window.setGeometry(0, 0, 300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QPoint offCentre(-1, -1);
        QTimer::singleShot(0, &window, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            offCentre = box->frameGeometry().center() - box->screen()->geometry().center();
            box->reject();
        });
        realDialogs.Confirm(&window, QStringLiteral("Are you sure you want to shut down Velmor?"));
        QVERIFY(offCentre.manhattanLength() <= 1);
    }
};

QTEST_MAIN(ConsoleWindowTest)
#include "ConsoleWindowTest.moc"
