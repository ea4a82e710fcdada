// Edit > Copy in a real X server, pasted by another program (xclip): what it reads is the
// transcript byte for byte, also when the text is large enough to travel in increments, and
// also after the view was cleared.
#include "MainFormFixture.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace mainformtest;

namespace {

// Runs xclip without blocking this program's event loop, which must answer its requests.
QByteArray paste(const QString& target)
{
    QProcess xclip;
    QEventLoop loop;
    QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    xclip.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard", "-target", target});
    loop.exec();
    if (xclip.state() != QProcess::NotRunning || xclip.exitStatus() != QProcess::NormalExit || xclip.exitCode() != 0)
        return "xclip failed: " + xclip.readAllStandardError();
    return xclip.readAllStandardOutput();
}

} // namespace

class ClipboardPasteTest : public MainFormFixture {
    Q_OBJECT

private slots:
    void pasteIsTheTranscript_data()
    {
        QTest::addColumn<QString>("transcript");
        QTest::addColumn<QString>("target");
        const QString mixed = QStringLiteral("Gr\u00fc\u00dfe \u20ac \u4e2d\u6587\r\nlone CR\rLF only\n")
            + QString::fromUtf8("\xF0\x9F\x98\x80 end");
        QTest::newRow("small, UTF8_STRING") << mixed << QStringLiteral("UTF8_STRING");
        QTest::newRow("small, text/plain;charset=utf-8") << mixed << QStringLiteral("text/plain;charset=utf-8");
        QString large;
        for (int i = 0; large.size() < 6 * 1024 * 1024; ++i)
            large += QStringLiteral("%1 \u00e9\u00e8 \u4e2d line of output\r\n").arg(i);
        QTest::newRow("large, in increments") << large + mixed << QStringLiteral("UTF8_STRING");
    }

    void pasteIsTheTranscript()
    {
        QFETCH(QString, transcript);
        QFETCH(QString, target);
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->Logic->AppendText(transcript.toStdString());
        window->CopyItem->trigger();
        QVERIFY(QGuiApplication::clipboard()->ownsClipboard());
        QCOMPARE(paste(target), transcript.toUtf8());
    }

    void clearAfterCopyLeavesThePasteAlone()
    {
        auto window = makeWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->Logic->AppendText("copied \u00e4\r\n");
        window->CopyItem->trigger();
        window->ClearItem->trigger();
        window->Logic->AppendText("after the clear");
        QCOMPARE(paste(QStringLiteral("UTF8_STRING")), QStringLiteral("copied \u00e4\r\n").toUtf8());
        // A second paste gives the same.
        QCOMPARE(paste(QStringLiteral("UTF8_STRING")), QStringLiteral("copied \u00e4\r\n").toUtf8());
    }
};

QTEST_MAIN(ClipboardPasteTest)
#include "ClipboardPasteTest.moc"
