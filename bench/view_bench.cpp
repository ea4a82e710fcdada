// Floods the console view with 80-character lines along the program's whole path: the test server
// prints, the controller's pump reads 8 KiB chunks and hands each over to the main thread, which
// decodes it and appends it to the view in a shown window, as the main window does. The same chunks
// go into a QPlainTextEdit as the baseline. Every flood runs in a process of its own, so that its
// memory figure starts from a clean heap; run without arguments, the program runs them all and
// prints name=value lines. Needs a display (the benchmark script provides Xvfb).
#include "BenchSupport.h"

#include "app/ConsoleView.h"
#include "app/QtMainThreadInvoker.h"
#include "server/VelmorController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace bench;

// The baseline takes about a second per 2 MB; it streams for at most this long and is rated on
// what it took in that time.
constexpr std::chrono::seconds PlainTextTimeCap{15};
constexpr std::chrono::seconds NoCap{3600};

struct FloodResult {
    std::size_t bytes = 0;
    std::size_t paints = 0;
    // Gaps of over 100 ms between chunks: in a flood, the pump's pauses after it found the pipes empty.
    std::size_t quietSpells = 0;
    double quietSeconds = 0;
    double mbps = 0;
    double bytesPerByte = 0;
    double maxStallMs = 0;
};

// The program's main window in small: the console widget fills a disabled panel above an entry strip.
class BenchWindow : public QWidget {
public:
    BenchWindow()
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        Panel = new QWidget(this);
        Panel->setEnabled(false);
        new QVBoxLayout(Panel);
        Panel->layout()->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(Panel);
        layout->addWidget(new QLineEdit(this));
        resize(548, 274);
    }

    // Makes a console widget of the given kind in the panel.
    template <typename Widget>
    Widget* addConsole()
    {
        auto* console = new Widget(Panel);
        console->setFont(QFont(QStringLiteral("Courier New"), 10));
        Panel->layout()->addWidget(console);
        Console = console;
        return console;
    }

    QWidget* console() const { return Console; }

private:
    QWidget* Panel;
    QWidget* Console = nullptr;
};

struct PaintCounter : QObject {
    std::size_t count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// A loop of our own: quitting the application's loop would close the window.
void runEventLoopFor(std::chrono::milliseconds time)
{
    QEventLoop loop;
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    loop.exec();
}

// Hands chunks of server output to the main thread until `take` returns false.
using ChunkTaker = std::function<bool(const std::string&)>;

// The program's path: test server, controller, pump and the Qt hand-over.
void feedThroughController(std::size_t bytes, const ChunkTaker& take)
{
    useTestServerScript("lines:" + std::to_string(bytes));
    auto mainThread = std::make_shared<app::QtMainThreadInvoker>();
    auto controller = server::TVelmorController::Create(VELMOR_TEST_SERVER, "", mainThread);
    QEventLoop loop;
    controller->OnOutput = [&](server::TVelmorController&, const std::string& text) {
        if (loop.isRunning() && !take(text))
            loop.quit();
    };
    controller->Start();
    loop.exec();
    controller->Stop();
    mainThread->close();
}

// The same chunks made on the main thread itself, with the events (frames) served between them:
// what the widget alone can take.
void feedDirectly(std::size_t bytes, const ChunkTaker& take)
{
    constexpr std::size_t LineLength = 80;
    std::string lines;
    while (lines.size() < 8192 + LineLength)
        lines += std::string(LineLength - 1, 'x') + '\n';
    for (std::size_t at = 0; at < bytes; at += 8192) {
        QCoreApplication::processEvents();
        if (!take(lines.substr(at % LineLength, std::min<std::size_t>(8192, bytes - at))))
            break;
    }
}

// Streams `bytes` of lines (or what arrives within `cap`) into `append` in a shown window and
// measures the flood from its first chunk to its last.
FloodResult flood(BenchWindow& window, const std::function<void(const QString&)>& append, std::size_t bytes,
    std::chrono::seconds cap, void (*feed)(std::size_t, const ChunkTaker&))
{
    window.show();
    runEventLoopFor(std::chrono::milliseconds(500));
    const long idleKiB = statusKiB("VmRSS:");
    resetPeakResidentSize();

    FloodResult result;
    Clock::time_point first;
    Clock::time_point last;
    QElapsedTimer sinceTick;
    qint64 maxGapMs = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (result.bytes > 0)
            maxGapMs = std::max(maxGapMs, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start();
    PaintCounter paints;
    window.console()->installEventFilter(&paints);
    QStringDecoder decoder(QStringDecoder::System);

    feed(bytes, [&](const std::string& text) {
        if (result.bytes == 0) {
            first = Clock::now();
            sinceTick.restart();
        }
        append(decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
        result.bytes += text.size();
        const auto now = Clock::now();
        if (now - last > std::chrono::milliseconds(100) && result.bytes > text.size()) {
            ++result.quietSpells;
            result.quietSeconds += seconds(now - last);
        }
        last = now;
        if (result.bytes < bytes && last - first < cap)
            return true;
        maxGapMs = std::max(maxGapMs, sinceTick.elapsed());
        return false;
    });
    const long peakKiB = statusKiB("VmHWM:");

    result.paints = paints.count;
    result.mbps = result.bytes / MB / seconds(last - first);
    result.bytesPerByte = (peakKiB - idleKiB) * 1024.0 / result.bytes;
    result.maxStallMs = static_cast<double>(maxGapMs);
    return result;
}

// One measurement in this process; prints its figures as name=value lines.
int runOne(int argc, char* argv[])
{
    const std::string what = argv[1];
    const std::size_t bytes = std::stoul(argv[2]);
    if (what == "raw") {
        std::printf("mbps=%.1f\n", rawPipeMBps(bytes));
        return 0;
    }
    QApplication application(argc, argv);
    BenchWindow window;
    FloodResult result;
    if (what == "path") {
        window.addConsole<QWidget>();
        result = flood(window, [](const QString&) {}, bytes, NoCap, feedThroughController);
    } else if (what == "view" || what == "view_direct") {
        auto* view = window.addConsole<app::TConsoleView>();
        result = flood(window, [view](const QString& text) { view->append(text); }, bytes, NoCap,
            what == "view" ? feedThroughController : feedDirectly);
    } else if (what == "plaintext") {
        auto* edit = window.addConsole<QPlainTextEdit>();
        edit->setReadOnly(true);
        result = flood(window,
            [edit](const QString& text) {
                edit->moveCursor(QTextCursor::End);
                edit->insertPlainText(text);
                edit->ensureCursorVisible();
            },
            bytes, PlainTextTimeCap, feedThroughController);
    } else {
        throw std::runtime_error("unknown measurement " + what);
    }
    std::printf("paints=%zu\nquiet_spells=%zu\nquiet_seconds=%.2f\n", result.paints, result.quietSpells,
        result.quietSeconds);
    std::printf("bytes=%zu\nmbps=%.1f\nbytes_per_byte=%.2f\nmax_stall_ms=%.0f\n", result.bytes, result.mbps,
        result.bytesPerByte, result.maxStallMs);
    return 0;
}

// Runs one measurement in a child process of this program and returns its figures.
std::map<std::string, double> measure(const std::string& what, std::size_t bytes)
{
    std::array<char, 4096> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        throw std::runtime_error("cannot read /proc/self/exe");
    const std::string command = "'" + std::string(self.data(), static_cast<std::size_t>(length)) + "' " + what + " "
        + std::to_string(bytes);
    std::unique_ptr<FILE, int (*)(FILE*)> child(::popen(command.c_str(), "r"), ::pclose);
    if (!child)
        throw std::runtime_error("cannot run " + command);
    std::map<std::string, double> figures;
    std::array<char, 256> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), child.get())) {
        const std::string text = line.data();
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            figures[text.substr(0, equals)] = std::stod(text.substr(equals + 1));
    }
    if (::pclose(child.release()) != 0 || figures.empty())
        throw std::runtime_error(command + " failed");
    return figures;
}

int runAll()
{
    std::printf("# console view: test server -> controller -> pump -> hand-over -> decode -> append, shown "
                "window under Xvfb; MB/s from the first chunk to the last\n"
                "# ratio: against a reader doing only 8192-byte read()s of the same output (best of 3)\n"
                "# bytes_per_byte: peak resident size above the idle shown window / bytes held\n"
                "# max_stall_ms: largest gap between the ticks of a 10 ms timer during the flood\n"
                "# path_*: the same path into an empty widget (decode only); *_pump_pause_s: time lost in quiet "
                "spells over 100 ms, the pump's pauses when it found the pipes empty\n"
                "# view_direct_*: the same chunks appended on the main thread itself, frames served between them\n"
                "# view_paints_N: paints of the view during the flood\n"
                "# plaintext_*: QPlainTextEdit given the same chunks; it streams for at most %llds and is "
                "rated on what it took (plaintext_mb_N)\n",
        static_cast<long long>(PlainTextTimeCap.count()));
    std::fflush(stdout);
    for (std::size_t megabytes : {20, 100}) {
        const std::size_t bytes = megabytes * 1000 * 1000;
        double pipe = 0;
        for (int i = 0; i < 3; ++i)
            pipe = std::max(pipe, measure("raw", bytes)["mbps"]);
        auto path = measure("path", bytes);
        auto view = measure("view", bytes);
        auto direct = measure("view_direct", bytes);
        auto plain = measure("plaintext", bytes);
        const char* suffix = megabytes == 100 ? "" : "_20";
        std::printf("pipe_mbps_%zu=%.1f\n", megabytes, pipe);
        std::printf("path_mbps_%zu=%.1f\npath_pump_pause_s_%zu=%.2f\n", megabytes, path["mbps"], megabytes,
            path["quiet_seconds"]);
        std::printf("view_mbps_%zu=%.1f\nview_ratio_%zu=%.3f\nview_pump_pause_s_%zu=%.2f\n", megabytes,
            view["mbps"], megabytes, view["mbps"] / pipe, megabytes, view["quiet_seconds"]);
        std::printf("view_bytes_per_byte%s=%.2f\nview_max_stall_ms%s=%.0f\nview_paints_%zu=%.0f\n", suffix,
            view["bytes_per_byte"], suffix, view["max_stall_ms"], megabytes, view["paints"]);
        std::printf("view_direct_mbps_%zu=%.1f\nview_direct_ratio_%zu=%.3f\nview_direct_max_stall_ms_%zu=%.0f\n",
            megabytes, direct["mbps"], megabytes, direct["mbps"] / pipe, megabytes, direct["max_stall_ms"]);
        std::printf("plaintext_mbps_%zu=%.2f\nplaintext_ratio_%zu=%.4f\nplaintext_mb_%zu=%.1f\n", megabytes,
            plain["mbps"], megabytes, plain["mbps"] / pipe, megabytes, plain["bytes"] / MB);
        std::printf("plaintext_bytes_per_byte%s=%.2f\nplaintext_max_stall_ms%s=%.0f\n", suffix,
            plain["bytes_per_byte"], suffix, plain["max_stall_ms"]);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        return argc >= 3 ? runOne(argc, argv) : runAll();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "view_bench: %s\n", error.what());
        return 1;
    }
}
