#include "app/ConsoleView.h"
#include "app/Dialogs.h"
#include "app/MainForm.h"
#include "server/VelmorController.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>

using app::TMainForm;

namespace {

const QString TestServer = QStringLiteral(VELMOR_TEST_SERVER);

// Answers the window's questions and dialogs as the test says, and records what was asked.
class FakeDialogs : public app::TDialogs {
public:
    bool Confirm(QWidget*, const QString& question) override
    {
        questions << question;
        if (whileAsking)
            whileAsking();
        return confirmAnswers.empty() ? false : takeFront(confirmAnswers);
    }
    std::optional<QString> LocateFile(QFileDialog&) override
    {
        ++fileDialogsShown;
        return files.empty() ? std::nullopt : takeFront(files);
    }
    std::optional<QFont> ChooseFont(QWidget*, const QFont& current) override
    {
        fontDialogStartedWith = current;
        return font;
    }
    void ShowError(QWidget*, const QString& message) override { errors << message; }

    std::deque<bool> confirmAnswers;
    std::function<void()> whileAsking;
    QStringList questions;
    std::deque<std::optional<QString>> files;
    int fileDialogsShown = 0;
    std::optional<QFont> font;
    QFont fontDialogStartedWith;
    QStringList errors;

private:
    template <typename T>
    static T takeFront(std::deque<T>& queue)
    {
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    FakeDialogs dialogs;

    QString settingsPath() const { return folder->filePath(QStringLiteral("VelmorWrapper.ini")); }

    std::unique_ptr<TMainForm> makeWindow()
    {
        auto window = std::make_unique<TMainForm>(settingsPath().toStdString(), dialogs);
        window->show();
        return window;
    }

    void storeServerPath(const QString& path)
    {
        writeAll(settingsPath(), "[Server]\r\nExePath=" + path.toLocal8Bit() + "\r\n");
    }

    static void useScript(const QByteArray& script) { qputenv("VELMOR_TEST_SCRIPT", script); }

    static QString transcript(TMainForm& window) { return window.MainMemo->text(); }

    static bool menusShow(TMainForm& window, bool running)
    {
        return window.StartItem->isEnabled() == !running && window.StopItem->isEnabled() == running;
    }

private slots:
    void init()
    {
        folder = std::make_unique<QTemporaryDir>();
        dialogs = FakeDialogs();
        useScript("");
    }

    void startsEmptyWithTheEntryFocused()
    {
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(window->MainMemo->isEmpty());
        QVERIFY(menusShow(*window, false));
        QVERIFY(!window->CopyItem->isEnabled());
        QVERIFY(!window->StartServerAutomaticallyItem->isEnabled());
        QCOMPARE(QApplication::focusWidget(), window->SendEdit);
        QVERIFY(!window->Controller);
        QVERIFY(dialogs.errors.isEmpty());
    }

    void startAndStopAnnounceThemselves()
    {
        storeServerPath(TestServer);
        useScript("out:hello\\n");
        auto window = makeWindow();
        window->StartItem->trigger();
        QCOMPARE(dialogs.fileDialogsShown, 0);
        QVERIFY(menusShow(*window, true));
        QTRY_COMPARE(transcript(*window), "Starting Velmor in " + TestServer + "...\nhello\n");

        window->StopItem->trigger();
        QCOMPARE(dialogs.questions, QStringList{"Are you sure you want to shut down Velmor?"});
        QVERIFY(menusShow(*window, true)); // No, the default answer here, changes nothing

        dialogs.confirmAnswers = {true};
        window->StopItem->trigger();
        QVERIFY(menusShow(*window, false));
        QVERIFY(!window->Controller->IsRunning());
        QCOMPARE(transcript(*window), "Starting Velmor in " + TestServer + "...\nhello\n"
                + "Stopping Velmor in " + TestServer + "...\nDone.\n");
    }

    void startLocatesTheServerWhenThePathNamesNoFile_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("nothing stored") << QString();
        QTest::newRow("a folder") << QDir::tempPath();
        QTest::newRow("a deleted file") << QStringLiteral("/nonexistent/velmor");
    }
    void startLocatesTheServerWhenThePathNamesNoFile()
    {
        QFETCH(QString, stored);
        if (!stored.isEmpty())
            storeServerPath(stored);
        // A chosen path that is no file is asked for again.
        dialogs.files = {QStringLiteral("/nonexistent/other"), TestServer};
        auto window = makeWindow();
        window->StartItem->trigger();
        QCOMPARE(dialogs.fileDialogsShown, 2);
        QVERIFY(window->Controller && window->Controller->IsRunning());
        QVERIFY(readAll(settingsPath()).contains("[Server]\r\nExePath=" + TestServer.toLocal8Bit() + "\r\n"));
    }

    void aNewLocationIsUsedFromTheNextStartOn()
    {
        const QString other = folder->filePath(QStringLiteral("other server"));
        QVERIFY(QFile::copy(TestServer, other));
        storeServerPath(TestServer);
        dialogs.files = {other};
        dialogs.confirmAnswers = {true};
        auto window = makeWindow();
        window->StartItem->trigger();
        window->VelmorLocationItem->trigger();
        window->StopItem->trigger();
        QVERIFY(transcript(*window).endsWith("Stopping Velmor in " + TestServer + "...\nDone.\n"));
        window->StartItem->trigger();
        QVERIFY(transcript(*window).endsWith("Done.\nStarting Velmor in " + other + "...\n"));
        window->Controller->Stop();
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

    void cancellingTheDialogChangesNothing()
    {
        auto window = makeWindow();
        window->StartItem->trigger();
        QCOMPARE(dialogs.fileDialogsShown, 1);
        QVERIFY(!window->Controller);
        QVERIFY(window->MainMemo->isEmpty());
        QVERIFY(menusShow(*window, false));
        QVERIFY(!QFile::exists(settingsPath()));

        window->VelmorLocationItem->trigger();
        QVERIFY(!QFile::exists(settingsPath()));
    }

    void locationCommandStoresAnyChosenPathAtOnce()
    {
        dialogs.files = {TestServer};
        auto window = makeWindow();
        window->VelmorLocationItem->trigger();
        QVERIFY(readAll(settingsPath()).contains("ExePath=" + TestServer.toLocal8Bit()));
        QVERIFY(!window->Controller);
    }

    void aFailedLaunchIsReportedAndLeavesTheServerStopped()
    {
        const QString notExecutable = folder->filePath(QStringLiteral("server.txt"));
        writeAll(notExecutable, "text\n");
        storeServerPath(notExecutable);
        auto window = makeWindow();
        window->StartItem->trigger();
        QCOMPARE(dialogs.errors, QStringList{"Cannot start \"" + notExecutable + "\": Permission denied"});
        QVERIFY(menusShow(*window, false));
        QVERIFY(!window->Controller->IsRunning());
    }

    void closingWhileRunningAsksFirst()
    {
        storeServerPath(TestServer);
        auto window = makeWindow();
        window->StartItem->trigger();
        const QString started = transcript(*window);

        QVERIFY(!window->close());
        QCOMPARE(dialogs.questions, QStringList{"Do you want to exit and shut down Velmor?"});
        QVERIFY(window->isVisible());
        QVERIFY(window->Controller->IsRunning());
        QCOMPARE(transcript(*window), started);

        dialogs.confirmAnswers = {true};
        window->ExitItem->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(!window->Controller->IsRunning());
        QVERIFY(transcript(*window).endsWith("Stopping Velmor in " + TestServer + "...\nDone.\n"));
    }

    void closingAfterAStopWritesTheStopLinesAgainWithoutAsking()
    {
        storeServerPath(TestServer);
        dialogs.confirmAnswers = {true};
        auto window = makeWindow();
        window->StartItem->trigger();
        window->StopItem->trigger();
        const QString stopped = transcript(*window);
        QVERIFY(window->close());
        QCOMPARE(dialogs.questions.size(), 1);
        QCOMPARE(transcript(*window), stopped + "Stopping Velmor in " + TestServer + "...\nDone.\n");
    }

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
        window->Controller->Stop();
    }

    void withoutAControllerALineLeavesNoTrace()
    {
        auto window = makeWindow();
        QTest::keyClicks(window->SendEdit, QStringLiteral("status"));
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QVERIFY(window->MainMemo->isEmpty());
        QCOMPARE(window->SendEdit->text(), QString());
        QVERIFY(!window->CopyItem->isEnabled());
    }

    void serverOutputAppearsAsItArrives()
    {
        storeServerPath(TestServer);
        useScript("err:one\\ntwo\\nthree\\n;sleep:300;out:no line end;sleep:300;out: continued\\n;nul");
        auto window = makeWindow();
        window->StartItem->trigger();
        QTRY_VERIFY(transcript(*window).endsWith("continued\na"));
        QCOMPARE(transcript(*window).section("...\n", 1),
            QStringLiteral("ERROR: one\ntwo\nthree\nno line end continued\na"));
    }

    void copyGivesTheWholeTextAndClearStartsAnew()
    {
        auto window = makeWindow();
        window->AppendText(QStringLiteral("old\n"));
        QVERIFY(window->CopyItem->isEnabled());
        window->ClearItem->trigger();
        QVERIFY(!window->CopyItem->isEnabled());
        window->AppendText(QStringLiteral("new\r\nline"));
        window->CopyItem->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("new\r\nline"));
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
        QVERIFY(window.Controller->IsRunning());
        QVERIFY(transcript(window).endsWith("while asked\n"));
        window.Controller->Stop();
    }

    void consoleFontComesFromTheSettingsAndIsWrittenBackCanonically()
    {
        writeAll(settingsPath(),
            "[window]\r\nfontname = DejaVu Sans Mono\r\nfontsize=$C\r\nfontstyle= fsitalic , FSBOLD\r\n");
        {
            auto window = makeWindow();
            const QFont font = window->MainMemo->font();
            QCOMPARE(font.family(), QStringLiteral("DejaVu Sans Mono"));
            QCOMPARE(font.pointSize(), 12);
            QVERIFY(font.bold() && font.italic() && !font.underline());
            QVERIFY(dialogs.errors.isEmpty());
        }
        QCOMPARE(readAll(settingsPath()),
            "[window]\r\nFontName=DejaVu Sans Mono\r\nFontSize=12\r\nFontStyle=[fsBold,fsItalic]\r\n\r\n");
    }

    void anUnreadableStyleIsReportedAndWrittenBackEmpty()
    {
        writeAll(settingsPath(), "[Window]\r\nFontStyle=[fsBold;fsItalic]\r\n");
        {
            auto window = makeWindow();
            QCOMPARE(dialogs.errors, QStringList{"Invalid property element: fsBold;fsItalic"});
            QVERIFY(!window->MainMemo->font().bold());
        }
        QVERIFY(readAll(settingsPath()).contains("FontStyle=[]\r\n"));
    }

    void fontCommandWritesOnOkOnly()
    {
        auto window = makeWindow();
        window->FontItem->trigger();
        QCOMPARE(dialogs.fontDialogStartedWith, window->MainMemo->font());
        QVERIFY(!QFile::exists(settingsPath()));

        QFont chosen(QStringLiteral("DejaVu Sans"), 14);
        chosen.setUnderline(true);
        dialogs.font = chosen;
        window->FontItem->trigger();
        QCOMPARE(window->MainMemo->font().pointSize(), 14);
        QCOMPARE(readAll(settingsPath()),
            "[Window]\r\nFontName=DejaVu Sans\r\nFontSize=14\r\nFontStyle=[fsUnderline]\r\n\r\n");
    }

    void settingsSurviveARestart()
    {
        dialogs.files = {TestServer};
        dialogs.font = QFont(QStringLiteral("DejaVu Serif"), 9, QFont::Bold);
        {
            auto window = makeWindow();
            window->FontItem->trigger();
            window->StartItem->trigger();
            dialogs.confirmAnswers = {true};
            window->close();
        }
        QCOMPARE(readAll(settingsPath()),
            "[Window]\r\nFontName=DejaVu Serif\r\nFontSize=9\r\nFontStyle=[fsBold]\r\n\r\n"
            "[Server]\r\nExePath=" + TestServer.toLocal8Bit() + "\r\n\r\n");
        auto window = makeWindow();
        QCOMPARE(window->MainMemo->font().family(), QStringLiteral("DejaVu Serif"));
        QVERIFY(window->MainMemo->font().bold());
        window->StartItem->trigger();
        QCOMPARE(dialogs.fileDialogsShown, 1);
        QVERIFY(window->Controller->IsRunning());
        window->Controller->Stop();
    }

    // A chunk on its way when the window goes must not reach it, and the run must not outlive it.
    void destroyingTheWindowDuringAFloodLeavesNothingBehind()
    {
        storeServerPath(TestServer);
        useScript("lines:1000000000");
        std::weak_ptr<server::TVelmorController> controller;
        {
            auto window = makeWindow();
            window->StartItem->trigger();
            QTRY_VERIFY(transcript(*window).size() > 100000);
            controller = window->Controller;
        }
        QTRY_VERIFY(controller.expired());
    }

    void aServerThatDoesNotReadKeepsTheTypedLine()
    {
        storeServerPath(TestServer);
        auto window = makeWindow();
        window->StartItem->trigger();
        const QString huge(200000, QLatin1Char('x'));
        window->SendEdit->setText(huge);
        QTest::keyClick(window->SendEdit, Qt::Key_Return);
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors.first().contains("not reading its input"));
        QCOMPARE(window->SendEdit->text(), huge);
        window->Controller->Stop();
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
