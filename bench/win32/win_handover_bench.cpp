// What one hand-over between the pump and the window's thread costs under Wine, by the way each
// side wakes the other: round trips between a worker and this thread, which serves a message-only
// window as the program's window thread does. Each round trip wakes each side once.
//   message: the worker posts a message, the thread answers through a ChangeCounter
//   event: the thread waits for an event in MsgWaitForMultipleObjects (its messages still flow),
//          and answers through a ChangeCounter
//   counter: both sides sleep on ChangeCounters, as a drain and its caller do during a flood
// Prints win_handover_<way>_us (wall time per round trip) and win_handover_<way>_cpu_us (CPU time
// of the process per round trip), medians of a few runs.
#include "BenchSupport.h"

#include "platform/ChangeCounter.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace bench;

constexpr int RoundTrips = 20000;
constexpr UINT Ping = WM_APP + 1;

struct Sides {
    HWND window = nullptr;
    HANDLE event = nullptr;
    platform::ChangeCounter ping;
    platform::ChangeCounter pong;
    int served = 0;
};

void waitForChange(platform::ChangeCounter& counter, std::uint32_t seen)
{
    while (counter.value() == seen) {
        if (counter.waitForChange(seen) != 0)
            throw std::runtime_error("a ChangeCounter wait failed");
    }
}

void answer(Sides& sides)
{
    ++sides.served;
    if (sides.pong.advance() != 0)
        throw std::runtime_error("a ChangeCounter wake-up failed");
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == Ping) {
        answer(*reinterpret_cast<Sides*>(::GetWindowLongPtrW(window, GWLP_USERDATA)));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

enum class Way { Message, Event, Counter };

struct Figures {
    double us;
    double cpuUs;
};

Figures roundTrips(Sides& sides, Way way)
{
    sides.served = 0;
    const auto start = Clock::now();
    const double cpuAtStart = processCpuSeconds();
    std::thread worker([&] {
        for (int i = 0; i < RoundTrips; ++i) {
            const std::uint32_t seen = sides.pong.value();
            switch (way) {
            case Way::Message:
                if (!::PostMessageW(sides.window, Ping, 0, 0))
                    std::abort();
                break;
            case Way::Event:
                if (!::SetEvent(sides.event))
                    std::abort();
                break;
            case Way::Counter:
                if (sides.ping.advance() != 0)
                    std::abort();
                break;
            }
            waitForChange(sides.pong, seen);
        }
    });
    while (sides.served < RoundTrips) {
        switch (way) {
        case Way::Message: {
            MSG message;
            if (::GetMessageW(&message, nullptr, 0, 0) <= 0)
                throw std::runtime_error("the message loop ended");
            ::DispatchMessageW(&message);
            break;
        }
        case Way::Event:
            if (::MsgWaitForMultipleObjects(1, &sides.event, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0)
                answer(sides);
            break;
        case Way::Counter: {
            const std::uint32_t seen = sides.ping.value();
            if (static_cast<int>(seen) > sides.served) {
                answer(sides);
                break;
            }
            waitForChange(sides.ping, seen);
            break;
        }
        }
    }
    worker.join();
    return {seconds(Clock::now() - start) * 1e6 / RoundTrips, (processCpuSeconds() - cpuAtStart) * 1e6 / RoundTrips};
}

} // namespace

int main()
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = L"HandOverBench";
    if (!::RegisterClassExW(&windowClass))
        return 1;
    Sides sides;
    sides.window = ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
        ::GetModuleHandleW(nullptr), nullptr);
    sides.event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!sides.window || !sides.event)
        return 1;
    ::SetWindowLongPtrW(sides.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sides));

    std::printf("# one hand-over each way between a worker and a window's thread under Wine, %d round trips a run, "
                "medians of 3 runs; _us: wall time per round trip, _cpu_us: CPU time of the process per round trip "
                "(Wine's server not included)\n",
        RoundTrips);
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"message", Way::Message}, {"event", Way::Event}, {"counter", Way::Counter}};
    for (const auto& way : ways) {
        std::vector<double> us, cpuUs;
        for (int run = 0; run < 3; ++run) {
            // Counted from 0 again for each run.
            Sides fresh;
            fresh.window = sides.window;
            fresh.event = sides.event;
            ::SetWindowLongPtrW(sides.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&fresh));
            const Figures figures = roundTrips(fresh, way.way);
            us.push_back(figures.us);
            cpuUs.push_back(figures.cpuUs);
        }
        std::printf("win_handover_%s_us=%.1f\nwin_handover_%s_cpu_us=%.1f\n", way.name, median(us), way.name,
            median(cpuUs));
        std::fflush(stdout);
    }
    ::DestroyWindow(sides.window);
    ::CloseHandle(sides.event);
    return 0;
}
