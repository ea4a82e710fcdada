// A runaway server under an address-space limit (the script runs this under prlimit): the server
// prints a flood far larger than the memory the program may have, and the program must stay
// alive, keep draining the pipe (the server reports the longest time one of its writes was
// blocked), tell in the view that output was dropped, and hold the end of the flood byte for byte.
#include "BenchSupport.h"
#include "FloodLines.h"

#include "window/OptionsDialog.h"
#include "app/ConsoleView.h"
#include "app/Dialogs.h"
#include "app/MainForm.h"
#include "platform/UsableMemory.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using namespace bench;

constexpr std::size_t DefaultFloodBytes = 6'000'000'000;
constexpr std::size_t TailBytes = 10'000'000;
constexpr std::size_t LineLength = FloodLineLength;
constexpr auto FloodLimit = std::chrono::minutes(4);
constexpr std::size_t ReserveBytes = 64 * 1024 * 1024;

// Records the error boxes instead of showing them, so that nothing waits for an answer.
class RecordingDialogs : public app::TDialogs {
public:
    bool Confirm(QWidget*, const QString&) override { return true; }
    std::optional<QString> LocateFile(QFileDialog&) override { return std::nullopt; }
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString& message) override { Boxes << message; }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return std::nullopt; }
    bool EditOptions(QWidget*, window::TOptionsDialog&) override { return false; }

    QStringList Boxes;
};

void runEventLoopFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether the transcript holds `text` (shorter than 64 bytes) anywhere, read piece by piece as the
// view reads it. Nothing here asks for memory: there is none left once the flood has taken it.
bool holds(const console::TranscriptStore& transcript, std::string_view text)
{
    std::array<char, 128> across;
    std::size_t kept = 0;
    bool found = false;
    transcript.forEachPiece(0, transcript.size(), [&](std::string_view piece) {
        if (found || piece.find(text) != std::string_view::npos) {
            found = true;
            return;
        }
        // The text may begin in the last piece and end in this one.
        const std::size_t head = std::min(piece.size(), text.size() - 1);
        std::memcpy(across.data() + kept, piece.data(), head);
        found = std::string_view(across.data(), kept + head).find(text) != std::string_view::npos;
        kept = std::min(piece.size(), text.size() - 1);
        std::memcpy(across.data(), piece.data() + piece.size() - kept, kept);
    });
    return found;
}

// Whether the transcript ends with `text`, compared piece by piece.
bool endsWith(const console::TranscriptStore& transcript, std::string_view text)
{
    if (transcript.size() < text.size())
        return false;
    bool same = true;
    transcript.forEachPiece(transcript.size() - text.size(), transcript.size(), [&](std::string_view piece) {
        same = same && text.starts_with(piece);
        text.remove_prefix(std::min(text.size(), piece.size()));
    });
    return same;
}

// The last `bytes` of a flood of `lines` numbered lines.
std::string floodTail(unsigned lines, std::size_t bytes)
{
    std::string tail;
    for (unsigned number = lines - static_cast<unsigned>(bytes / LineLength) + 1; number <= lines; ++number)
        appendFloodLine(tail, number);
    return tail;
}

int run(int argc, char* argv[])
{
    const std::size_t floodBytes = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : DefaultFloodBytes;
    const auto lines = static_cast<unsigned>(floodBytes / LineLength);
    if (floodBytes < TailBytes || lines >= 100'000'000)
        throw std::invalid_argument("the flood must hold 10 MB to 8 GB");
    // As the program does at its start.
    platform::shareHeapsAmongThreads();
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const QString settings = folder.filePath(QStringLiteral("VelmorWrapper.ini"));
    const QString report = folder.filePath(QStringLiteral("report"));
    {
        QFile file(settings);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the settings file");
        file.write("[Server]\r\nExePath=" VELMOR_FLOOD_SERVER "\r\n");
    }
    qputenv("VELMOR_FLOOD_BYTES", QByteArray::number(static_cast<qulonglong>(floodBytes)));
    qputenv("VELMOR_FLOOD_REPORT", report.toLocal8Bit());

    RecordingDialogs dialogs;
    app::TMainForm window(settings.toStdString(), dialogs);
    window.show();
    // Made before the flood takes the memory.
    const std::string tail = floodTail(lines, TailBytes);
    const std::string_view lastLine = std::string_view(tail).substr(tail.size() - LineLength);
    const auto start = Clock::now();
    window.StartItem->trigger();
    // Until the server has written everything and the view has taken its last line, or has
    // taken nothing for a few seconds after the server's end.
    const auto& transcript = window.MainMemo->transcript();
    // Reading the transcript may need memory too (a block to unpack): while there is none, the
    // look waits for the next turn, and for the figures at the end the bench gives back a reserve
    // of its own, made before the flood took everything.
    auto shownToTheEnd = [&] {
        try {
            return endsWith(transcript, lastLine);
        } catch (const std::bad_alloc&) {
            return false;
        }
    };
    auto reserve = std::make_unique<char[]>(ReserveBytes);
    std::size_t heldBefore = 0;
    auto heldSince = Clock::now();
    const QByteArray reportFile = report.toLocal8Bit();
    auto serverDone = [&] { return ::access(reportFile.constData(), F_OK) == 0; };
    while (!(serverDone() && (shownToTheEnd() || Clock::now() - heldSince > std::chrono::seconds(5)))
        && Clock::now() - start < FloodLimit) {
        runEventLoopFor(std::chrono::milliseconds(100));
        if (transcript.size() != heldBefore) {
            heldBefore = transcript.size();
            heldSince = Clock::now();
        }
    }
    const double floodSeconds = seconds(Clock::now() - start);
    reserve.reset();

    double longestWriteMs = -1;
    {
        QFile file(report);
        if (file.open(QIODevice::ReadOnly))
            longestWriteMs = file.readAll().trimmed().split('=').value(1).toDouble();
    }
    const bool serverReachedItsEnd = longestWriteMs >= 0;
    const bool toldDropped
        = holds(transcript, "(Not enough memory: ") || holds(transcript, "(Earlier output dropped: ");
    const bool tailMatches = endsWith(transcript, tail);
    const bool ok = serverReachedItsEnd && longestWriteMs <= 1000 && toldDropped && tailMatches;

    std::printf("# memory: a %.0f MB flood into the main window under an address-space limit (prlimit --as)\n"
                "# flood_under_limit_ok: 1 when the program lives, the server wrote to its end without a write "
                "blocked over 1 s, the view tells of dropped output and its last 10 MB are the flood's\n",
        floodBytes / MB);
    std::printf("flood_under_limit_ok=%d\nflood_longest_write_ms=%.1f\nflood_seconds=%.1f\nflood_held_mb=%.1f\n"
                "flood_told_dropped=%d\nflood_tail_matches=%d\nflood_error_boxes=%lld\n",
        ok ? 1 : 0, longestWriteMs, floodSeconds, transcript.size() / MB, toldDropped ? 1 : 0, tailMatches ? 1 : 0,
        static_cast<long long>(dialogs.Boxes.size()));
    for (const QString& box : dialogs.Boxes)
        std::printf("# box: %s\n", box.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runReportingErrors("memory_bench", [&] { return run(argc, argv); });
}
