// Locating, starting and stopping the server, and closing the window.
#include "MainFormFixture.h"

#include "window/MainWindowLogicProbe.h"
#include "tray/TrayIcon.h"

#include <QFile>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace mainformtest;

class ServerCommandsTest : public MainFormFixture {
    Q_OBJECT

private slots:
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
        QVERIFY(!window::TMainWindowLogicProbe::ServerRunning(*window->Logic));
        QCOMPARE(transcript(*window), "Starting Velmor in " + TestServer + "...\nhello\n"
                + "Stopping Velmor in " + TestServer + "...\nDone.\n");
    }

    void aServerEndingByItselfIsNoticedAfterItsLastOutput_data()
    {
        QTest::addColumn<QByteArray>("end");
        QTest::addColumn<QString>("line");
        QTest::newRow("exit code") << QByteArray("exit:3") << QStringLiteral("Velmor ended by itself (exit code 3).\n");
        QTest::newRow("signal") << QByteArray("signal:9") << QStringLiteral("Velmor ended by itself (killed by signal SIGKILL).\n");
    }

    void aServerEndingByItselfIsNoticedAfterItsLastOutput()
    {
        QFETCH(QByteArray, end);
        QFETCH(QString, line);
        storeServerPath(TestServer);
        useScript("burst:100000;out:last words\\n;" + end);
        auto window = makeWindow();
        auto toolTip = [&] { return window->JvTrayIcon1->systemTrayIcon().toolTip(); };
        window->StartItem->trigger();
        QTRY_VERIFY(transcript(*window).endsWith(line));
        QVERIFY(transcript(*window).endsWith("last words\n" + line));
        QCOMPARE(transcript(*window).size(), ("Starting Velmor in " + TestServer + "...\n").size() + 100011 + line.size());
        QCOMPARE(toolTip(), QStringLiteral("Velmor Wrapper \u2014 server ended"));
        // Stopped at once: nothing to stop, and nothing to ask on closing.
        QVERIFY(menusShow(*window, false));
        QVERIFY(!window::TMainWindowLogicProbe::ServerRunning(*window->Logic));

        useScript("");
        window->StartItem->trigger();
        QCOMPARE(toolTip(), QStringLiteral("Velmor Wrapper"));
        window::TMainWindowLogicProbe::EndRun(*window->Logic);
    }

    void aServerEndedByStopIsNotNoticed()
    {
        storeServerPath(TestServer);
        useScript("out:hello\\n");
        dialogs.confirmAnswers = {true};
        auto window = makeWindow();
        window->StartItem->trigger();
        QTRY_VERIFY(transcript(*window).endsWith("hello\n"));
        window->StopItem->trigger();
        const QString stopped = transcript(*window);
        QTest::qWait(500);
        QCOMPARE(transcript(*window), stopped);
        QVERIFY(stopped.endsWith("hello\nStopping Velmor in " + TestServer + "...\nDone.\n"));
        QCOMPARE(window->JvTrayIcon1->systemTrayIcon().toolTip(), QStringLiteral("Velmor Wrapper"));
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
        QVERIFY(window::TMainWindowLogicProbe::ServerRunning(*window->Logic));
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
        window::TMainWindowLogicProbe::EndRun(*window->Logic);
    }

    void cancellingTheDialogChangesNothing()
    {
        auto window = makeWindow();
        window->StartItem->trigger();
        QCOMPARE(dialogs.fileDialogsShown, 1);
        QVERIFY(!window::TMainWindowLogicProbe::HasRun(*window->Logic));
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
        QVERIFY(!window::TMainWindowLogicProbe::HasRun(*window->Logic));
    }

    void aPathTheSettingsCannotHoldIsRefusedAndAskedAgain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("storable");
        // The dialog's path as the window hands it on, and the refusal's box; the logic's tests
        // hold the full table of names.
        QTest::newRow("non-ASCII letters") << QStringLiteral("v\u00E9lmor s\u00E9rver") << true;
        QTest::newRow("a line break") << QStringLiteral("velmor\n[Window]") << false;
    }

    void aPathTheSettingsCannotHoldIsRefusedAndAskedAgain()
    {
        QFETCH(QString, name);
        QFETCH(bool, storable);
        const QString chosen = folder->filePath(name);
        QVERIFY(QFile::copy(TestServer, chosen));
        // Where the trimmed path names a file too, the refused one must not start it.
        QFile::copy(TestServer, chosen.trimmed());

        dialogs.files = {chosen, TestServer};
        auto window = makeWindow();
        window->StartItem->trigger();
        const QString started = storable ? chosen : TestServer;
        QCOMPARE(dialogs.fileDialogsShown, storable ? 1 : 2);
        QCOMPARE(dialogs.errors.size(), storable ? 0 : 1);
        if (!storable)
            QVERIFY(dialogs.errors.first().contains("The settings file cannot hold the path \"" + chosen + "\""));
        QVERIFY(transcript(*window).startsWith("Starting Velmor in " + started + "...\n"));
        QVERIFY(readAll(settingsPath()).contains("[Server]\r\nExePath=" + started.toLocal8Bit() + "\r\n\r\n"));
        window::TMainWindowLogicProbe::EndRun(*window->Logic);

        // The Location command refuses it the same way, and stores nothing then.
        dialogs.files = {chosen};
        dialogs.errors.clear();
        window->VelmorLocationItem->trigger();
        QCOMPARE(dialogs.errors.size(), storable ? 0 : 1);
        QVERIFY(readAll(settingsPath()).contains("[Server]\r\nExePath=" + started.toLocal8Bit() + "\r\n\r\n"));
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
        QVERIFY(!window::TMainWindowLogicProbe::ServerRunning(*window->Logic));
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
        QVERIFY(window::TMainWindowLogicProbe::ServerRunning(*window->Logic));
        QCOMPARE(transcript(*window), started);

        dialogs.confirmAnswers = {true};
        window->ExitItem->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(!window::TMainWindowLogicProbe::ServerRunning(*window->Logic));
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

    // A chunk on its way when the window goes must not reach it, and the run must not outlive it.
    void destroyingTheWindowDuringAFloodLeavesNothingBehind()
    {
        storeServerPath(TestServer);
        useScript("lines:1000000000");
        pid_t server = 0;
        {
            auto window = makeWindow();
            window->StartItem->trigger();
            QTRY_VERIFY(transcript(*window).size() > 100000);
            server = window::TMainWindowLogicProbe::ServerId(*window->Logic);
            QVERIFY(server > 0);
        }
        // Gone, zombie or not: the run did not outlive the window.
        QTRY_VERIFY(::kill(server, 0) == -1 && errno == ESRCH);
    }

    // Options > Restart Server When It Ends.
    void theRestartItemShowsTheStoredChoiceAndStoresTheOperatorsOwn()
    {
        writeAll(settingsPath(), "[Server]\r\nExePath=" + TestServer.toLocal8Bit() + "\r\nRestartOnEnd=1\r\n");
        auto window = makeWindow();
        QVERIFY(window->RestartOnEndItem->isCheckable());
        QVERIFY(window->RestartOnEndItem->isChecked());
        window->RestartOnEndItem->trigger();
        QVERIFY(!window->RestartOnEndItem->isChecked());
        QVERIFY(readAll(settingsPath()).contains("\r\nRestartOnEnd=0\r\n"));
    }

    void duringARestartsWaitTheTrayTellsItAndStopCancelsIt()
    {
        writeAll(settingsPath(), "[Server]\r\nExePath=" + TestServer.toLocal8Bit() + "\r\nRestartOnEnd=1\r\n");
        useScript("exit:3");
        auto window = makeWindow();
        auto toolTip = [&] { return window->JvTrayIcon1->systemTrayIcon().toolTip(); };
        window->StartItem->trigger();
        const QString waiting = "Velmor ended by itself (exit code 3).\nRestarting Velmor in 10 seconds...\n";
        QTRY_VERIFY(transcript(*window).endsWith(waiting));
        QCOMPARE(toolTip(), QStringLiteral("Velmor Wrapper \u2014 restarting"));
        QVERIFY(menusShow(*window, true));

        window->StopItem->trigger();
        QVERIFY(dialogs.questions.isEmpty());
        QVERIFY(transcript(*window).endsWith(waiting + "Restart cancelled.\n"));
        QCOMPARE(toolTip(), QStringLiteral("Velmor Wrapper \u2014 server ended"));
        QVERIFY(menusShow(*window, false));
    }
};

QTEST_MAIN(ServerCommandsTest)
#include "ServerCommandsTest.moc"
