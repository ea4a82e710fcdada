// Floods the Windows program's main window along its whole path: the test server prints numbered
// 80-character lines, the controller's pump reads them and hands them over to the window's thread,
// where the window's logic decodes them and appends them to the console view of a shown TMainForm.
// A flood is timed from its first chunk in the transcript until the view has painted with all of
// it in; then Edit > Copy puts the transcript on the clipboard, which must hold the start line and
// what the server printed, character for character. Each flood is paired with a reader doing
// nothing but 8192-byte ReadFile()s of the same output, the two run alternately; under Wine both
// pay Wine's own cost of a pipe. Prints name=value lines; needs a display (bench/win_view.bench.sh
// runs it under Wine in Xvfb). An optional argument gives the flood's size in bytes.
#include "BenchSupport.h"
#include "NumberedLines.h"

#include "app-win32/CommandIds.h"
#include "app-win32/MainForm.h"
#include "platform/ConsoleText.h"
#include "platform/win32/WideText.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace bench;

// Longer than any phase takes even on a slow machine; past it the run is given up, loudly.
constexpr auto PhaseLimit = std::chrono::minutes(5);

// EnumThreadWindows' callback: the text of a message box among the thread's windows.
BOOL CALLBACK takeBoxText(HWND window, LPARAM text)
{
    wchar_t className[16]{};
    ::GetClassNameW(window, className, 16);
    if (std::wstring_view(className) == L"#32770") {
        // A message box's text is its static control 0xFFFF.
        wchar_t message[512]{};
        ::GetDlgItemTextW(window, 0xFFFF, message, 512);
        *reinterpret_cast<std::string*>(text) = platform::win32::utf8FromWide(message);
    }
    return TRUE;
}

// Ends the whole run when a phase does not finish in time, e.g. because the program opened an
// error box, whose text it then tells.
class Watchdog {
public:
    Watchdog() : MainThread(::GetCurrentThreadId())
    {
        Guard = std::thread([this] {
            while (!Stopping.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                const auto started = PhaseStart.load();
                if (started.time_since_epoch().count() != 0 && Clock::now() - started > PhaseLimit)
                    giveUp();
            }
        });
    }
    ~Watchdog()
    {
        Stopping.store(true);
        Guard.join();
    }
    void start(const char* phase)
    {
        Phase.store(phase);
        PhaseStart.store(Clock::now());
    }

private:
    void giveUp() const
    {
        std::string box;
        ::EnumThreadWindows(MainThread, takeBoxText, reinterpret_cast<LPARAM>(&box));
        std::fprintf(stderr, "win_view_bench: %s did not finish within %lld s%s%s\n", Phase.load(),
            static_cast<long long>(std::chrono::seconds(PhaseLimit).count()), box.empty() ? "" : "; open box: ",
            box.c_str());
        std::fflush(stderr);
        // The job object takes the server along.
        ::TerminateProcess(::GetCurrentProcess(), 1);
    }

    const DWORD MainThread;
    std::atomic<const char*> Phase{""};
    std::atomic<Clock::time_point> PhaseStart{};
    std::atomic<bool> Stopping{false};
    std::thread Guard;
};

Watchdog* TheWatchdog = nullptr;

// A crash is told with where it happened, instead of waiting for a debugger to come.
LONG WINAPI reportCrash(EXCEPTION_POINTERS* exception)
{
    void* const address = exception->ExceptionRecord->ExceptionAddress;
    HMODULE module = nullptr;
    wchar_t name[MAX_PATH] = L"?";
    if (::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            static_cast<LPCWSTR>(address), &module))
        ::GetModuleFileNameW(module, name, MAX_PATH);
    std::fprintf(stderr, "win_view_bench: exception %08lx at %ls+0x%llx\n", exception->ExceptionRecord->ExceptionCode,
        name, static_cast<unsigned long long>(static_cast<char*>(address) - reinterpret_cast<char*>(module)));
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Serves this thread's messages as the program's loop does until done() holds after one of them.
template <typename Done>
void serveUntil(HWND dialog, Done done)
{
    MSG message;
    while (!done()) {
        if (::GetMessageW(&message, nullptr, 0, 0) <= 0)
            throw std::runtime_error("the window's message loop ended");
        if (::IsDialogMessageW(dialog, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void serveFor(HWND dialog, std::chrono::milliseconds time)
{
    const UINT_PTR timer = ::SetTimer(nullptr, 0, static_cast<UINT>(time.count()), nullptr);
    if (!timer)
        throw std::runtime_error("SetTimer failed");
    const auto until = Clock::now() + time;
    serveUntil(dialog, [&] { return Clock::now() >= until; });
    ::KillTimer(nullptr, timer);
}

// What the view has painted: how often, for how long, and when first with the whole flood in the
// transcript.
struct PaintWatch {
    const win32app::TConsoleView* View = nullptr;
    std::size_t WholeSize = 0;
    std::size_t Paints = 0;
    double PaintSeconds = 0;
    std::optional<Clock::time_point> ShownWhole;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
        DWORD_PTR self)
    {
        auto& watch = *reinterpret_cast<PaintWatch*>(self);
        if (message == WM_NCDESTROY)
            ::RemoveWindowSubclass(window, Procedure, 0);
        const auto before = Clock::now();
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        if (message == WM_PAINT) {
            watch.PaintSeconds += seconds(Clock::now() - before);
            ++watch.Paints;
            if (!watch.ShownWhole && watch.View->Transcript().size() >= watch.WholeSize)
                watch.ShownWhole = Clock::now();
        }
        return result;
    }
};

// Where the first difference between the clipboard's text and what the console must hold lies,
// or nothing when they are the same: the start line, then `bytes` of the server's lines.
std::optional<std::size_t> firstDifference(std::wstring_view copied, const std::string& startLine, std::size_t bytes)
{
    std::size_t at = 0;
    auto same = [&](std::string_view expected) {
        for (const char byte : expected) {
            if (at >= copied.size() || copied[at] != static_cast<unsigned char>(byte))
                return false;
            ++at;
        }
        return true;
    };
    if (!same(startLine))
        return at;
    servertest::NumberedLines lines;
    for (std::size_t left = bytes, number = 1; left > 0; ++number) {
        const std::size_t now = std::min(left, lines.Length);
        if (!same(lines.line(number).substr(0, now)))
            return at;
        left -= now;
    }
    return at == copied.size() ? std::nullopt : std::optional(at);
}

struct ViewRun {
    double mbps = 0;
    double cpuSeconds = 0;
    // The part of it taken by the transcript's helper threads, which compress full blocks and make
    // new ones ready.
    double storeHelpersCpuSeconds = 0;
    double copySeconds = 0;
    std::size_t paints = 0;
    double paintSeconds = 0;
};

// Checks the clipboard's text against what the console must hold, then empties the clipboard.
void checkClipboard(HWND owner, const std::string& startLine, std::size_t bytes)
{
    if (!::OpenClipboard(owner))
        throw std::runtime_error("cannot open the clipboard");
    std::optional<std::size_t> difference = 0;
    std::size_t units = 0;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<const wchar_t*>(::GlobalLock(data))) {
            units = std::wstring_view(text, ::GlobalSize(data) / sizeof(wchar_t)).find(L'\0');
            difference = firstDifference(std::wstring_view(text, units), startLine, bytes);
            ::GlobalUnlock(data);
        }
    }
    ::EmptyClipboard();
    ::CloseClipboard();
    if (difference)
        throw std::runtime_error("the copied text (" + std::to_string(units) + " characters) differs from the "
            "server's output at character " + std::to_string(*difference));
}

ViewRun floodWindow(std::size_t bytes)
{
    namespace fs = std::filesystem;
    // A folder of its own, removed however the run ends (a failed check's exception included).
    struct TScratch {
        fs::path path;
        ~TScratch()
        {
            std::error_code error;
            fs::remove_all(path, error);
            if (error)
                std::fprintf(stderr, "cannot remove %s: %s\n", path.string().c_str(), error.message().c_str());
        }
    } scratch{fs::temp_directory_path() / ("win_view_bench." + std::to_string(::GetCurrentProcessId()))};
    const fs::path& folder = scratch.path;
    fs::create_directories(folder);
    // A settings file that names the test server, so that Start runs it at once.
    const std::string settingsPath = (folder / prefs::kSettingsFileName).string();
    {
        prefs::TSettingsFile settings(settingsPath);
        settings.WriteString(prefs::kServerSection, prefs::kExePathKey, VELMOR_TEST_SERVER);
        settings.UpdateFile();
    }
    useTestServerScript("lines:" + std::to_string(bytes));

    ViewRun run;
    {
        win32app::TMainForm form(settingsPath);
        form.Show(SW_SHOWNORMAL);
        TheWatchdog->start("showing the window");
        serveFor(form.Window, std::chrono::milliseconds(500));

        const win32app::TConsoleView& view = *form.MainMemo;
        // File > Start Server, as the menu sends it.
        TheWatchdog->start("the flood");
        ::SendMessageW(form.Window, WM_COMMAND, MAKEWPARAM(IDM_START, 0), 0);
        const std::size_t startLineSize = view.Transcript().size();
        const std::string startLine = view.Transcript().bytes(0, startLineSize);
        PaintWatch watch{&view, startLineSize + bytes, 0, 0, std::nullopt};
        ::SetWindowSubclass(view.Handle(), PaintWatch::Procedure, 0, reinterpret_cast<DWORD_PTR>(&watch));
        Clock::time_point first;
        double cpuAtFirst = 0;
        ThreadCpuTimes threadsAtFirst;
        serveUntil(form.Window, [&] {
            if (first == Clock::time_point() && view.Transcript().size() > startLineSize) {
                first = Clock::now();
                cpuAtFirst = processCpuSeconds();
                threadsAtFirst = threadCpuSeconds();
            }
            return watch.ShownWhole.has_value();
        });
        const double cpuAtLast = processCpuSeconds();
        run.cpuSeconds = cpuAtLast - cpuAtFirst;
        run.storeHelpersCpuSeconds = endedThreadsCpuSeconds(cpuAtFirst, threadsAtFirst, cpuAtLast, threadCpuSeconds());
        run.mbps = bytes / MB / seconds(*watch.ShownWhole - first);
        run.paints = watch.Paints;
        run.paintSeconds = watch.PaintSeconds;
        if (view.Transcript().size() != watch.WholeSize)
            throw std::runtime_error("the transcript holds " + std::to_string(view.Transcript().size())
                + " bytes instead of " + std::to_string(watch.WholeSize));
        const std::string expectedStart = "Starting Velmor in " + std::string(VELMOR_TEST_SERVER) + "..."
            + platform::ConsoleLineEnd;
        if (startLine != expectedStart)
            throw std::runtime_error("the console starts with \"" + startLine + "\"");

        // Edit > Copy.
        TheWatchdog->start("Copy");
        const auto copyStart = Clock::now();
        ::SendMessageW(form.Window, WM_COMMAND, MAKEWPARAM(IDM_COPY, 0), 0);
        run.copySeconds = seconds(Clock::now() - copyStart);
        TheWatchdog->start("checking the copy");
        checkClipboard(form.Window, startLine, bytes);
        TheWatchdog->start("closing the window");
    }
    // The window's end posted the quit message of its loop, which is not this one's.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        if (message.message != WM_QUIT)
            ::DispatchMessageW(&message);
    return run;
}

// How long the console view takes to paint, as a median of forced paints, with `bytes` held as
// 80-character lines or as one line without a break: the frame's cost must not grow with them.
double medianPaintMs(std::size_t bytes, bool oneLine)
{
    const HWND parent = ::CreateWindowExW(0, L"STATIC", L"paint cost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
        320, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!parent)
        throw std::runtime_error("cannot make the window for the paint cost");
    std::vector<double> paints;
    {
        win32app::TConsoleView view(parent, 1);
        // The main window's console at its design size.
        ::MoveWindow(view.Handle(), 0, 0, 548, 249, TRUE);
        const std::string chunk = oneLine ? std::string(1024 * 1024, 'x') : [] {
            std::string lines;
            for (servertest::NumberedLines numbered; lines.size() < 1024 * 1024;)
                lines += numbered.line(lines.size() / numbered.Length + 1);
            return lines;
        }();
        for (std::size_t held = 0; held < bytes; held += chunk.size())
            view.Append(chunk);
        serveFor(parent, std::chrono::milliseconds(100));
        for (int i = 0; i < 101; ++i) {
            ::InvalidateRect(view.Handle(), nullptr, FALSE);
            const auto start = Clock::now();
            ::UpdateWindow(view.Handle());
            paints.push_back(seconds(Clock::now() - start) * 1000);
        }
    }
    ::DestroyWindow(parent);
    return median(paints);
}

int runAll(std::size_t bytes)
{
    constexpr int Runs = 3;
    std::printf("# Windows console view under Wine: test server -> controller -> pump -> hand-over -> decoding -> "
                "append, the program's main window shown in Xvfb; MB/s from the first chunk in the transcript "
                "until the view has painted the last one, then Edit > Copy checked character for character\n"
                "# each flood is paired with a reader doing only 8192-byte ReadFile()s of the same output in the "
                "same Wine; the two run alternately %d times; figures are medians, win_view_ratio_100_runN the "
                "ratio of pair N; %zu bytes of 80-character lines\n"
                "# win_view_cpu_s_per_100mb: CPU time of the bench process (all its threads), Wine's server not "
                "included; _store_helpers: the part taken by the transcript's helper threads, which compress "
                "each full 2 MiB block and make each new one ready; _without_store_helpers: the rest; "
                "win_pipe_cpu_s_per_100mb: the same for the paired reader; win_view_paints_100, "
                "win_view_paint_s_100: the view's paints during the flood and the time they took on the window's "
                "thread; win_copy_s_100: Edit > Copy until the clipboard holds the transcript\n",
        Runs, bytes);
    std::fflush(stdout);
    std::vector<double> pipe, pipeCpu, view, ratio, cpu, helpers, copy, paints, painting;
    for (int i = 0; i < Runs; ++i) {
        TheWatchdog->start("the raw pipe");
        const RawPipeRun raw = rawPipe(bytes);
        pipe.push_back(raw.mbps);
        pipeCpu.push_back(raw.cpuSeconds * 100 * MB / bytes);
        const ViewRun run = floodWindow(bytes);
        view.push_back(run.mbps);
        ratio.push_back(run.mbps / pipe.back());
        cpu.push_back(run.cpuSeconds * 100 * MB / bytes);
        helpers.push_back(run.storeHelpersCpuSeconds * 100 * MB / bytes);
        copy.push_back(run.copySeconds);
        paints.push_back(static_cast<double>(run.paints));
        painting.push_back(run.paintSeconds);
        std::printf("win_view_ratio_100_run%d=%.3f\n", i + 1, ratio.back());
        std::fflush(stdout);
    }
    std::printf("win_pipe_mbps_100=%.1f\nwin_view_mbps_100=%.1f\nwin_view_ratio_100=%.3f\n", median(pipe),
        median(view), median(ratio));
    std::vector<double> withoutHelpers;
    for (std::size_t i = 0; i < cpu.size(); ++i)
        withoutHelpers.push_back(cpu[i] - helpers[i]);
    std::printf("win_view_cpu_s_per_100mb=%.2f\nwin_view_cpu_s_per_100mb_store_helpers=%.2f\n"
                "win_view_cpu_s_per_100mb_without_store_helpers=%.2f\nwin_pipe_cpu_s_per_100mb=%.2f\n"
                "win_view_paints_100=%.0f\nwin_view_paint_s_100=%.2f\nwin_copy_s_100=%.2f\n",
        median(cpu), median(helpers), median(withoutHelpers), median(pipeCpu), median(paints), median(painting),
        median(copy));

    std::printf("# win_view_paint_ms_*: median time of 101 forced paints of the console view (548 x 249) holding "
                "1 MiB or 1 GiB of 80-character lines, or 1 GiB of one line without a break\n");
    constexpr std::size_t Mega = 1024 * 1024;
    std::printf("win_view_paint_ms_1mb=%.3f\n", medianPaintMs(Mega, false));
    std::printf("win_view_paint_ms_1gb=%.3f\n", medianPaintMs(1024 * Mega, false));
    std::printf("win_view_paint_ms_1gb_one_line=%.3f\n", medianPaintMs(1024 * Mega, true));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    ::SetUnhandledExceptionFilter(reportCrash);
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    int exitCode = 1;
    try {
        Watchdog watchdog;
        TheWatchdog = &watchdog;
        exitCode = runAll(argc >= 2 ? std::stoull(argv[1]) : 100'000'000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "win_view_bench: %s\n", error.what());
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return exitCode;
}
