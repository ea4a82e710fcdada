// Floods the console view along the program's whole path: the test server prints, the controller's
// pump reads 8 KiB chunks and hands each over to the main thread, which checks it as UTF-8 and appends it to
// the view in a shown window, as the main window does. Each flood is measured against a reader doing
// nothing but read()s of the same output, the two run alternately. The same chunks go into a
// QPlainTextEdit as the baseline. Every measurement runs in a process of its own, so that its memory
// figure starts from a clean heap; run without arguments, the program runs them all and prints
// name=value lines. Needs a display (the benchmark script provides Xvfb).
#include "BenchSupport.h"
#include "ProcessMemory.h"

#include "app/ConsoleView.h"
#include "app/QtMainThreadInvoker.h"
#include "platform/ServedMainThread.h"
#include "platform/Utf8Stream.h"
#include "server/VelmorController.h"
#include "window/ConsoleLog.h"
#include "window/ConsoleSave.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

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
    // CPU time of this whole process (all its threads) from the first chunk to the last.
    double cpuSeconds = 0;
    // The part of it taken by threads that ended meanwhile: the transcript's helpers.
    double endedThreadsCpuSeconds = 0;
    // Longest time the main thread took to answer an event posted from another thread.
    double inputLatencyMsMax = 0;
};

// The ids of this process's threads now.
std::vector<std::string> threadIds()
{
    std::vector<std::string> ids;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.push_back(task.toStdString());
    return ids;
}

// Stands in for the window system's input: another thread posts an event to the main thread every
// few milliseconds, and the main thread notes how long each took to be answered.
class InputProbe : public QObject {
public:
    InputProbe()
    {
        Poster = std::thread([this] {
            while (!Stopping.load()) {
                QCoreApplication::postEvent(this, new Probe(Clock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~InputProbe() override
    {
        Stopping.store(true);
        Poster.join();
        QCoreApplication::removePostedEvents(this);
    }
    void startCounting() { Counting.store(true); }
    double maxLatencyMs() const { return MaxMs; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != ProbeType)
            return QObject::event(event);
        const auto* probe = static_cast<Probe*>(event);
        if (Counting.load())
            MaxMs = std::max(MaxMs, std::chrono::duration<double, std::milli>(Clock::now() - probe->Posted).count());
        return true;
    }

private:
    static constexpr QEvent::Type ProbeType = QEvent::User;
    struct Probe : QEvent {
        explicit Probe(Clock::time_point posted) : QEvent(ProbeType), Posted(posted) {}
        Clock::time_point Posted;
    };
    std::atomic<bool> Stopping{false};
    std::atomic<bool> Counting{false};
    double MaxMs = 0;
    std::thread Poster;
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

// The shape of the test server's output ("lines", "longlines", "flushedlines", "oneline").
std::string Shape = "lines";

// The program's path: test server, controller, pump and the Qt hand-over.
void feedThroughController(std::size_t bytes, const ChunkTaker& take)
{
    useTestServerScript(Shape + ":" + std::to_string(bytes));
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
// what the widget alone can take. Lines of 80 characters, of 10,000 ("longlines"), or one line
// without a break ("oneline").
void feedDirectly(std::size_t bytes, const ChunkTaker& take)
{
    const std::size_t LineLength = Shape == "longlines" ? 10000 : Shape == "oneline" ? 8192 + 1 : 80;
    std::string lines;
    while (lines.size() < 8192 + LineLength)
        lines += std::string(LineLength - 1, 'x') + (Shape == "oneline" ? 'x' : '\n');
    for (std::size_t at = 0; at < bytes; at += 8192) {
        QCoreApplication::processEvents();
        if (!take(lines.substr(at % LineLength, std::min<std::size_t>(8192, bytes - at))))
            break;
    }
}

// Streams `bytes` of lines (or what arrives within `cap`) into `append` in a shown window and
// measures the flood from its first chunk to its last.
FloodResult flood(BenchWindow& window, const std::function<void(const std::string&)>& append, std::size_t bytes,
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
    InputProbe input;
    double cpuAtFirst = 0;
    ThreadCpuTimes threadsAtFirst;

    feed(bytes, [&](const std::string& text) {
        if (result.bytes == 0) {
            first = Clock::now();
            cpuAtFirst = processCpuSeconds();
            threadsAtFirst = threadCpuSeconds();
            input.startCounting();
            sinceTick.restart();
        }
        append(text);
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
        const double cpuAtLast = processCpuSeconds();
        result.cpuSeconds = cpuAtLast - cpuAtFirst;
        result.endedThreadsCpuSeconds = endedThreadsCpuSeconds(cpuAtFirst, threadsAtFirst, cpuAtLast, threadCpuSeconds());
        return false;
    });
    result.inputLatencyMsMax = input.maxLatencyMs();
    const long peakKiB = statusKiB("VmHWM:");

    result.paints = paints.count;
    result.mbps = result.bytes / MB / seconds(last - first);
    result.bytesPerByte = (peakKiB - idleKiB) * 1024.0 / result.bytes;
    result.maxStallMs = static_cast<double>(maxGapMs);
    return result;
}

// Wake-ups of all this process's threads so far: each voluntary context switch is a sleep that ended.
long wakeUps()
{
    long total = 0;
    for (const std::string& task : threadIds()) {
        std::ifstream status("/proc/self/task/" + task + "/status");
        std::string name;
        while (status >> name) {
            long value = 0;
            if (name == "voluntary_ctxt_switches:" && status >> value)
                total += value;
            status.ignore(1 << 20, '\n');
        }
    }
    return total;
}

// A shown window with a running server that has printed a line and then stays silent.
double idleWakeUpsPerSecond()
{
    // The caret's blink is the toolkit's own and is not counted.
    QApplication::setCursorFlashTime(0);
    BenchWindow window;
    window.addConsole<app::TConsoleView>();
    window.show();
    useTestServerScript("out:ready\\n");
    auto mainThread = std::make_shared<app::QtMainThreadInvoker>();
    auto controller = server::TVelmorController::Create(VELMOR_TEST_SERVER, "", mainThread);
    controller->OnOutput = [&](server::TVelmorController&, const std::string& text) {
        static_cast<app::TConsoleView*>(window.console())->appendUtf8(text);
    };
    controller->Start();
    runEventLoopFor(std::chrono::milliseconds(1000));
    constexpr auto Span = std::chrono::seconds(4);
    const long before = wakeUps();
    runEventLoopFor(Span);
    const long after = wakeUps();
    controller->Stop();
    mainThread->close();
    // The loop's own end costs one wake-up.
    return static_cast<double>(after - before - 1) / static_cast<double>(Span.count());
}

// A folder of the benchmark's own under the system's temporary folder, removed with what it holds.
struct ScratchFolder {
    ScratchFolder()
    {
        std::string name = (std::filesystem::temp_directory_path() / "velmor-bench.XXXXXX").string();
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a temporary folder");
        Path = name;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;  // a benchmark's leftover in the temporary folder harms nothing
        std::filesystem::remove_all(Path, ignored);
    }
    std::filesystem::path Path;
};

// File > Save Console As of a transcript of `bytes` in a shown window: how fast it is written, how
// long the window's input waits meanwhile, and whether the file holds the transcript's bytes.
int saveConsole(std::size_t bytes)
{
    BenchWindow window;
    auto* view = window.addConsole<app::TConsoleView>();
    window.show();
    std::string lines;
    for (int i = 0; lines.size() < 8 * 1024 * 1024; ++i)
        lines += "Line " + std::to_string(i) + " of the server's output, as long as most of them are.\n";
    for (std::size_t held = 0; held < bytes; held += lines.size())
        view->appendUtf8(lines);
    runEventLoopFor(std::chrono::milliseconds(500));

    ScratchFolder folder;
    const std::string path = (folder.Path / "saved.log").string();
    auto mainThread = std::make_shared<app::QtMainThreadInvoker>();
    InputProbe input;
    input.startCounting();
    bool done = false;
    std::optional<std::string> failure;
    const auto start = Clock::now();
    window::TConsoleSave save(view->transcript().snapshot(), path, mainThread, [&](const std::optional<std::string>& why) {
        failure = why;
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double took = seconds(Clock::now() - start);
    if (failure)
        throw std::runtime_error("the save failed: " + *failure);

    std::ifstream file(path, std::ios::binary);
    bool same = std::filesystem::file_size(path) == view->transcript().size();
    std::string read;
    view->transcript().forEachPiece(0, view->transcript().size(), [&](std::string_view piece) {
        read.resize(piece.size());
        same = same && file.read(read.data(), static_cast<std::streamsize>(read.size())) && read == piece;
    });
    std::printf("save_mbps=%.1f\nsave_input_latency_ms_max=%.1f\nsave_bytes_exact=%d\n",
        view->transcript().size() / MB / took, input.maxLatencyMs(), same ? 1 : 0);
    return 0;
}

// One measurement in this process; prints its figures as name=value lines.
// Arguments: what, bytes and optionally the shape of the output.
int runOne(int argc, char* argv[])
{
    const std::string what = argv[1];
    const std::size_t bytes = std::stoul(argv[2]);
    if (argc >= 4)
        Shape = argv[3];
    if (what == "raw") {
        const RawPipeRun run = rawPipe(bytes, Shape);
        std::printf("mbps=%.1f\ncpu_s=%.3f\n", run.mbps, run.cpuSeconds);
        return 0;
    }
    QApplication application(argc, argv);
    if (what == "idle") {
        std::printf("wakeups_per_s=%.2f\n", idleWakeUpsPerSecond());
        return 0;
    }
    if (what == "save")
        return saveConsole(bytes);
    BenchWindow window;
    FloodResult result;
    // As the main window takes server output: checked as UTF-8 and stored as it stands.
    platform::TUtf8Stream stream;
    if (what == "path") {
        window.addConsole<QWidget>();
        result = flood(window, [&](const std::string& text) { stream.take(text); }, bytes, NoCap,
            feedThroughController);
    } else if (what == "view" || what == "view_direct") {
        auto* view = window.addConsole<app::TConsoleView>();
        result = flood(window, [&](const std::string& text) { view->appendUtf8(stream.take(text)); }, bytes,
            NoCap, what == "view" ? feedThroughController : feedDirectly);
    } else if (what == "view_log") {
        // As "view", with every chunk also going to the run's log file, as Keep a Log File does.
        auto* view = window.addConsole<app::TConsoleView>();
        ScratchFolder folder;
        auto logThread = std::make_shared<platform::ServedMainThread>();
        std::optional<std::string> failure;
        {
            window::TConsoleLog log(folder.Path.string(), window::TConsoleLog::Clock::now(), logThread,
                [&failure](const std::string& reason) { failure = reason; });
            result = flood(window,
                [&](const std::string& text) {
                    const std::string_view checked = stream.take(text);
                    view->appendUtf8(checked);
                    log.Append(checked);
                },
                bytes, NoCap, feedThroughController);
        }
        // The log is written and closed now; its failure, if any, waits to be handed over.
        logThread->serveFor(std::chrono::milliseconds(100));
        logThread->close();
        if (failure)
            throw std::runtime_error("the log failed: " + *failure);
    } else if (what == "plaintext") {
        auto* edit = window.addConsole<QPlainTextEdit>();
        edit->setReadOnly(true);
        QStringDecoder decoder(QStringDecoder::Utf8);
        result = flood(window,
            [&](const std::string& text) {
                edit->moveCursor(QTextCursor::End);
                edit->insertPlainText(decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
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
    std::printf("cpu_s=%.3f\nended_threads_cpu_s=%.3f\ninput_latency_ms_max=%.1f\n", result.cpuSeconds,
        result.endedThreadsCpuSeconds, result.inputLatencyMsMax);
    return 0;
}

// Runs one measurement in a child process of this program and returns its figures.
std::map<std::string, double> measure(const std::string& what, std::size_t bytes, const std::string& shape = "lines")
{
    std::array<char, 4096> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    if (length <= 0)
        throw std::runtime_error("cannot read /proc/self/exe");
    const std::string command = "'" + std::string(self.data(), static_cast<std::size_t>(length)) + "' " + what + " "
        + std::to_string(bytes) + " " + shape;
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

// The raw pipe and the view, alternately, Runs times each: load that comes and goes on a shared
// machine then touches both sides of a pair alike. Returns the view runs, each with its pair's
// ratio added as "ratio", and the raw runs.
constexpr int Runs = 3;
std::vector<std::map<std::string, double>> alternate(std::size_t bytes, const std::string& shape,
    std::vector<std::map<std::string, double>>& pipe)
{
    std::vector<std::map<std::string, double>> views;
    for (int i = 0; i < Runs; ++i) {
        pipe.push_back(measure("raw", bytes, shape));
        auto view = measure("view", bytes, shape);
        view["ratio"] = view["mbps"] / pipe.back()["mbps"];
        views.push_back(view);
    }
    return views;
}

std::vector<double> column(const std::vector<std::map<std::string, double>>& runs, const std::string& name)
{
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back(run.at(name));
    return values;
}

int runAll()
{
    std::printf("# console view: test server -> controller -> pump -> hand-over -> UTF-8 check -> append, shown "
                "window under Xvfb; MB/s from the first chunk to the last\n"
                "# each view flood is paired with a reader doing only 8192-byte read()s of the same output, the "
                "two run alternately %d times; figures are medians, view_ratio_*_runN the ratio of pair N\n"
                "# shapes: 100 MB of 80-character lines through stdio (_100), 100 MB of 10,000-character lines "
                "(_long_lines), 20 MB of 80-character lines each in a write of its own (_tiny_writes), one 50 MB "
                "line without a line end (_one_line)\n"
                "# view_cpu_s_per_100mb: CPU time of the whole process (all threads) per 100 MB of 80-character "
                "lines, from the first chunk to the last; _store_helpers: the part taken by the transcript's "
                "helper threads, which compress each full 2 MiB block and make each new one ready (the kernel "
                "clearing new pages, and on a virtual machine the host backing them again when it has taken "
                "back memory freed earlier); _without_store_helpers: the rest; "
                "pipe_cpu_s_per_100mb: the same for the paired reader, the floor under any reader of 8192-byte "
                "chunks on this machine\n"
                "# view_input_latency_ms_max: worst time the main thread took to answer an event posted from "
                "another thread every 5 ms during the floods of 80-character lines\n"
                "# bytes_per_byte: peak resident size above the idle shown window / bytes held\n"
                "# max_stall_ms: largest gap between the ticks of a 10 ms timer during the flood\n"
                "# log_view_ratio_100: the view's flood of 100 MB of lines with the run's log written to a file "
                "beside it, over the same flood without the log, paired and run alternately %d times (median; "
                "_runN the pair's ratio)\n"
                "# save_1gb_*: File > Save Console As of a 1 GB transcript in a shown window: MB/s, the worst "
                "answer time of the main thread to the posted events meanwhile, and 1 when the file holds the "
                "transcript's bytes exactly\n"
                "# idle_wakeups_per_s: wake-ups (voluntary context switches) of all the program's threads with a "
                "silent server and the window open, caret blink off\n"
                "# path_*, view_direct_*, plaintext_*: single runs of 100 MB: the path into an empty widget "
                "(UTF-8 check only), the chunks appended on the main thread itself (also as 10,000-character lines "
                "and as one 50 MB line: _long_lines, _one_line), QPlainTextEdit given the same "
                "chunks (it streams for at most %llds and is rated on what it took, plaintext_mb)\n",
        Runs, Runs, static_cast<long long>(PlainTextTimeCap.count()));
    std::fflush(stdout);

    constexpr std::size_t Mega = 1000 * 1000;
    struct ShapeRun {
        const char* suffix;
        const char* shape;
        std::size_t bytes;
    };
    for (const ShapeRun& run : {ShapeRun{"100", "lines", 100 * Mega}, ShapeRun{"long_lines", "longlines", 100 * Mega},
             ShapeRun{"tiny_writes", "flushedlines", 20 * Mega}, ShapeRun{"one_line", "oneline", 50 * Mega}}) {
        std::vector<std::map<std::string, double>> pipe;
        const auto views = alternate(run.bytes, run.shape, pipe);
        const std::vector<double> ratios = column(views, "ratio");
        for (std::size_t i = 0; i < ratios.size(); ++i)
            std::printf("view_ratio_%s_run%zu=%.3f\n", run.suffix, i + 1, ratios[i]);
        std::printf("pipe_mbps_%s=%.1f\nview_mbps_%s=%.1f\nview_ratio_%s=%.3f\n", run.suffix,
            median(column(pipe, "mbps")), run.suffix, median(column(views, "mbps")), run.suffix, median(ratios));
        if (std::string(run.shape) == "lines") {
            const std::vector<double> latencies = column(views, "input_latency_ms_max");
            const double per100MB = 100.0 * Mega / run.bytes;
            const std::vector<double> cpu = column(views, "cpu_s");
            const std::vector<double> helpers = column(views, "ended_threads_cpu_s");
            for (std::size_t i = 0; i < cpu.size(); ++i)
                std::printf("view_cpu_s_per_100mb_run%zu=%.2f\nview_cpu_s_per_100mb_store_helpers_run%zu=%.2f\n", i + 1,
                    cpu[i] * per100MB, i + 1, helpers[i] * per100MB);
            std::vector<double> withoutHelpers;
            for (std::size_t i = 0; i < cpu.size(); ++i)
                withoutHelpers.push_back(cpu[i] - helpers[i]);
            std::printf("view_cpu_s_per_100mb_without_store_helpers=%.2f\n", median(withoutHelpers) * per100MB);
            std::printf("view_cpu_s_per_100mb=%.2f\nview_cpu_s_per_100mb_store_helpers=%.2f\n"
                        "pipe_cpu_s_per_100mb=%.2f\nview_input_latency_ms_max=%.1f\n",
                median(cpu) * per100MB, median(helpers) * per100MB,
                median(column(pipe, "cpu_s")) * per100MB,
                *std::max_element(latencies.begin(), latencies.end()));
            std::printf("view_bytes_per_byte=%.2f\nview_max_stall_ms=%.0f\nview_paints_100=%.0f\n",
                median(column(views, "bytes_per_byte")), median(column(views, "max_stall_ms")),
                median(column(views, "paints")));
        }
        std::fflush(stdout);
    }
    {
        // The same flood with the run's log written to disk, paired with one without it.
        std::vector<double> ratios;
        for (int i = 0; i < Runs; ++i) {
            const double without = measure("view", 100 * Mega)["mbps"];
            ratios.push_back(measure("view_log", 100 * Mega)["mbps"] / without);
        }
        for (std::size_t i = 0; i < ratios.size(); ++i)
            std::printf("log_view_ratio_100_run%zu=%.3f\n", i + 1, ratios[i]);
        std::printf("log_view_ratio_100=%.3f\n", median(ratios));
        auto save = measure("save", 1000 * Mega);
        std::printf("save_1gb_mbps=%.1f\nsave_1gb_input_latency_ms_max=%.1f\nsave_1gb_bytes_exact=%.0f\n",
            save["save_mbps"], save["save_input_latency_ms_max"], save["save_bytes_exact"]);
        std::fflush(stdout);
    }
    std::printf("idle_wakeups_per_s=%.2f\n", measure("idle", 0)["wakeups_per_s"]);
    std::fflush(stdout);

    const std::size_t bytes = 100 * Mega;
    auto path = measure("path", bytes);
    auto direct = measure("view_direct", bytes);
    auto directLong = measure("view_direct", bytes, "longlines");
    auto directOneLine = measure("view_direct", bytes / 2, "oneline");
    auto plain = measure("plaintext", bytes);
    std::printf("path_mbps_100=%.1f\npath_pump_pause_s_100=%.2f\n", path["mbps"], path["quiet_seconds"]);
    std::printf("view_direct_mbps_100=%.1f\nview_direct_max_stall_ms_100=%.0f\n", direct["mbps"],
        direct["max_stall_ms"]);
    std::printf("view_direct_mbps_long_lines=%.1f\nview_direct_mbps_one_line=%.1f\n", directLong["mbps"],
        directOneLine["mbps"]);
    std::printf("plaintext_mbps_100=%.2f\nplaintext_mb_100=%.1f\nplaintext_bytes_per_byte=%.2f\n"
                "plaintext_max_stall_ms=%.0f\n",
        plain["mbps"], plain["bytes"] / MB, plain["bytes_per_byte"], plain["max_stall_ms"]);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench::runReportingErrors("view_bench", [&] { return argc >= 3 ? runOne(argc, argv) : runAll(); });
}
