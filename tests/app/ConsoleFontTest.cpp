// The console font from the settings and the font command; settings across restarts.
#include "MainFormFixture.h"

#include "window/MainWindowLogicProbe.h"

#include <QApplication>
#include <QFile>
#include <QFontDialog>
#include <QFontInfo>
#include <QTest>
#include <QTimer>

using namespace mainformtest;

class ConsoleFontTest : public MainFormFixture {
    Q_OBJECT

private slots:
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

    // A face that is not installed is kept as stored, and a fixed-pitch face stands in for it.
    void aMissingFaceIsKeptAndShownFixedPitch()
    {
        writeAll(settingsPath(), "[Window]\r\nFontName=No Such Face Velmor\r\nFontSize=9\r\nFontStyle=[fsItalic]\r\n");
        app::TQtDialogs realDialogs;
        TMainForm window(settingsPath().toStdString(), realDialogs);
        window.show();
        QVERIFY(QFontInfo(window.MainMemo->font()).fixedPitch());

        // OK in the real font dialog, changing nothing, writes back what was stored.
        QTimer::singleShot(0, &window, [] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->accept();
        });
        window.FontItem->trigger();
        QCOMPARE(window.MainMemo->font().family(), QStringLiteral("No Such Face Velmor"));
        QCOMPARE(readAll(settingsPath()),
            "[Window]\r\nFontName=No Such Face Velmor\r\nFontSize=9\r\nFontStyle=[fsItalic]\r\n\r\n");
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
        QVERIFY(window::TMainWindowLogicProbe::ServerRunning(*window->Logic));
        window::TMainWindowLogicProbe::EndRun(*window->Logic);
    }
};

QTEST_MAIN(ConsoleFontTest)
#include "ConsoleFontTest.moc"
