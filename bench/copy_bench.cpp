// Edit > Copy of a 1 GB transcript in the program's main window, then a paste of it by xclip in
// the same X server: how long Copy blocks the main thread, the peak resident size while Copy and
// the paste run, and whether the paste is the transcript byte for byte (SHA-256 of both). Before
// the copy, a screen reader's calls on the same transcript are timed.
// Needs a display (the benchmark script provides Xvfb).
#include "BenchSupport.h"
#include "ProcessMemory.h"

#include "app/ConsoleView.h"
#include "app/Dialogs.h"
#include "app/MainForm.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using namespace bench;

constexpr std::size_t TranscriptBytes = 1000 * 1000 * 1000;

void runEventLoopFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Server output with a numbered first line and characters of one to four UTF-8 bytes.
QString outputChunk(int number)
{
    QString chunk = QStringLiteral("chunk %1\r\n").arg(number);
    for (int line = 0; chunk.size() < 1000 * 1000; ++line)
        chunk += QStringLiteral("%1: Gr\u00fc\u00dfe \u20ac \u4e2d\u6587 ").arg(line) + QString::fromUtf8("\xF0\x9F\x98\x80")
            + QStringLiteral(" player joined the game\r\n");
    return chunk;
}

// Pastes the clipboard with xclip into sha256sum; the event loop runs meanwhile, as this
// program must answer xclip's requests.
QByteArray pastedDigest()
{
    QProcess paste;
    QEventLoop loop;
    QObject::connect(&paste, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&paste, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    paste.start(QStringLiteral("sh"), {"-c", "xclip -o -selection clipboard | sha256sum"});
    loop.exec();
    if (paste.state() != QProcess::NotRunning || paste.exitCode() != 0)
        throw std::runtime_error("the paste failed: " + paste.readAllStandardError().toStdString());
    return paste.readAllStandardOutput().left(64);
}

// The slowest of a screen reader's calls, in ms: the character count, a stretch of text and the
// line at random offsets, and the last line.
double slowestAccessibleCallMs(QWidget* console)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(console);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    if (text == nullptr)
        throw std::runtime_error("the console has no accessible text");
    double slowest = 0;
    const auto timed = [&](const auto& call) {
        const auto start = Clock::now();
        call();
        slowest = std::max(slowest, seconds(Clock::now() - start) * 1000);
    };
    QRandomGenerator random(1);
    const int count = text->characterCount();
    int start = 0;
    int end = 0;
    timed([&] { text->textAtOffset(count, QAccessible::LineBoundary, &start, &end); });
    for (int i = 0; i < 200; ++i) {
        const int offset = random.bounded(count);
        timed([&] { (void)text->characterCount(); });
        timed([&] { text->text(offset, std::min(count, offset + 2000)); });
        timed([&] { text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end); });
    }
    return slowest;
}

int run(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    app::TQtDialogs dialogs;
    app::TMainForm window(folder.filePath(QStringLiteral("VelmorWrapper.ini")).toStdString(), dialogs);
    window.show();
    runEventLoopFor(std::chrono::milliseconds(500));
    const long idleKiB = statusKiB("VmRSS:");

    QCryptographicHash transcriptDigest(QCryptographicHash::Sha256);
    for (int number = 0; window.MainMemo->transcript().size() < TranscriptBytes; ++number) {
        const QString chunk = outputChunk(number);
        window.Logic->AppendText(chunk.toStdString());
        transcriptDigest.addData(chunk.toUtf8());
    }
    runEventLoopFor(std::chrono::milliseconds(200));
    const double held = static_cast<double>(window.MainMemo->transcript().size());
    const double accessibleMs = slowestAccessibleCallMs(window.MainMemo);
    resetPeakResidentSize();

    const auto copyStart = Clock::now();
    window.CopyItem->trigger();
    const double copyMs = seconds(Clock::now() - copyStart) * 1000;
    if (!QGuiApplication::clipboard()->ownsClipboard())
        throw std::runtime_error("Copy did not take the clipboard");

    const auto pasteStart = Clock::now();
    const QByteArray pasted = pastedDigest();
    const double pasteSeconds = seconds(Clock::now() - pasteStart);
    const long peakKiB = statusKiB("VmHWM:");
    runEventLoopFor(std::chrono::milliseconds(500));
    const long afterKiB = statusKiB("VmRSS:");
    if (pasted != transcriptDigest.result().toHex())
        throw std::runtime_error("the paste differs from the transcript");

    std::printf("# copy: Edit > Copy of a %.0f MB transcript in the main window, pasted by xclip under Xvfb\n"
                "# copy_block_ms_1g: time Copy holds the main thread\n"
                "# copy_peak_bytes_per_byte: peak resident size during Copy and the paste above the idle "
                "window / bytes held\n"
                "# copy_after_paste_bytes_per_byte: the same, resident after the paste\n"
                "# a11y_call_max_ms_1g: the slowest of 601 accessible text calls (count, text, line) on it\n",
        held / MB);
    std::printf("copy_block_ms_1g=%.2f\ncopy_peak_bytes_per_byte=%.2f\ncopy_after_paste_bytes_per_byte=%.2f\n"
                "copy_paste_s_1g=%.1f\ncopy_paste_matches=1\na11y_call_max_ms_1g=%.2f\n",
        copyMs, (peakKiB - idleKiB) * 1024.0 / held, (afterKiB - idleKiB) * 1024.0 / held, pasteSeconds,
        accessibleMs);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runReportingErrors("copy_bench", [&] { return run(argc, argv); });
}
