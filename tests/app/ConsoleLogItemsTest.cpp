// Options > Keep a Log File and File > Save Console As, through the window's own menus.
#include "MainFormFixture.h"

#include <QDir>
#include <QMenu>
#include <QTest>

using namespace mainformtest;

class ConsoleLogItemsTest : public MainFormFixture {
    Q_OBJECT

    static QStringList captions(QMenu* menu)
    {
        QStringList shown;
        for (QAction* item : menu->actions())
            shown << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return shown;
    }

private slots:
    void theItemsStandWhereTheOperatorLooks()
    {
        auto window = makeWindow();
        QCOMPARE(captions(window->FileMenu),
            (QStringList{"&Start Server", "S&top Server", "-", "Save Console &As...", "E&xit and Shut Down Server"}));
        const QStringList options = captions(window->OptionsMenu);
        QCOMPARE(options.mid(0, 4),
            (QStringList{"Velmor &Location...", "Server &Options...", "&Restart Server When It Ends", "&Keep a Log File"}));
        QVERIFY(window->KeepLogItem->isCheckable());
        QVERIFY(!window->KeepLogItem->isChecked());
    }

    void theCheckedItemIsStoredAndTheRunIsLogged()
    {
        storeServerPath(TestServer);
        useScript("out:hello\\n");
        {
            auto window = makeWindow();
            window->KeepLogItem->trigger();
            QVERIFY(window->KeepLogItem->isChecked());
            QVERIFY(readAll(settingsPath()).contains("KeepLog=1\r\n"));
            window->StartItem->trigger();
            QTRY_VERIFY(transcript(*window).endsWith("hello\n"));
            dialogs.confirmAnswers = {true};
            window->StopItem->trigger();
        }
        const QStringList logs = QDir(folder->filePath("logs")).entryList({"Velmor-*.log"}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QCOMPARE(readAll(folder->filePath("logs/" + logs[0])),
            ("Starting Velmor in " + TestServer + "...\nhello\nStopping Velmor in " + TestServer + "...\nDone.\n").toUtf8());
        // Shown checked again when the window opens on that file.
        auto window = makeWindow();
        QVERIFY(window->KeepLogItem->isChecked());
    }

    void saveConsoleAsWritesTheTranscriptToTheChosenFile()
    {
        auto window = makeWindow();
        window->Logic->AppendText("caf\u00e9\n");
        const QString saved = folder->filePath(QStringLiteral("saved.log"));
        dialogs.saveFile = saved;
        window->SaveConsoleAsItem->trigger();
        QCOMPARE(dialogs.offeredSaveNames.size(), 1);
        QVERIFY(dialogs.offeredSaveNames[0].startsWith("Velmor-") && dialogs.offeredSaveNames[0].endsWith(".log"));
        QTRY_VERIFY(!window->Logic->SavingConsole());
        QCOMPARE(readAll(saved), QByteArray("caf\xc3\xa9\n"));
        QVERIFY(dialogs.errors.isEmpty());
    }
};

QTEST_MAIN(ConsoleLogItemsTest)
#include "ConsoleLogItemsTest.moc"
