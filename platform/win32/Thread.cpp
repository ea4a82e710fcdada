#include "platform/Thread.h"

#include "platform/SystemError.h"
#include "platform/win32/PipePeek.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <system_error>

namespace platform {
namespace {

// Anonymous pipes are not waitable objects: nothing signals that data has come into one.
// A waiter thread blocked in a zero-byte ReadFile would tell, but Windows serialises all
// synchronous I/O on one pipe end, so the pump's own peek and read would then wait behind that
// read; making that sound takes CancelSynchronousIo with a handshake at every pause. Instead a
// pause over pipes waits for its signals in steps and peeks between them: the first step is 1 ms
// and each next one twice as long, up to 200 ms. Output that follows output is seen at once, and
// a silent server costs five looks a second, no more than a plain 200 ms poll. A sent line wakes
// the pump, so that the reply is seen within milliseconds too.
constexpr DWORD FirstPeekStep = 1;
constexpr DWORD LongestPeekStep = 200;
// Room in a pipe shows only by writing there: a pause for it ends after this step, and the writer
// tries again. It lasts only as long as the server takes none of its input.
constexpr DWORD WriteStep = 20;

using Clock = std::chrono::steady_clock;

} // namespace

TThread::TThread(std::shared_ptr<MainThreadInvoker> mainThread)
    : mainThread_(std::move(mainThread))
    , wakeSignal_(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
{
    if (!wakeSignal_)
        throw std::system_error(lastSystemError(), std::system_category(), "Cannot create a worker thread");
}

void TThread::Wake()
{
    if (!::SetEvent(wakeSignal_.get()))
        reportSystemError("Cannot wake a worker thread", lastSystemError());
}

void TThread::Pause(std::chrono::milliseconds time, std::initializer_list<const PipeEnd*> readable,
    const PipeEnd* writable, const ProcessWatch* ending)
{
    // The wake-up first: when it is set, the wait takes it, which resets it.
    std::array<HANDLE, 2> signals{wakeSignal_.get()};
    DWORD count = 1;
    if (ending && *ending)
        signals[count++] = ending->handle().get();

    const bool forever = time == Forever;
    const Clock::time_point deadline = forever ? Clock::time_point::max() : Clock::now() + time;
    DWORD step = writable ? WriteStep : FirstPeekStep;
    for (;;) {
        DWORD wait = INFINITE;
        if (!forever) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = static_cast<DWORD>(std::clamp<decltype(left)>(left, 0, INFINITE - 1));
        }
        const bool stepped = writable || readable.size() > 0;
        if (stepped)
            wait = std::min(wait, step);
        const DWORD woken = ::WaitForMultipleObjects(count, signals.data(), FALSE, wait);
        if (woken == WAIT_FAILED) {
            reportSystemError("Cannot pause a worker thread", lastSystemError());
            return;
        }
        if (woken != WAIT_TIMEOUT || !stepped || writable || Clock::now() >= deadline)
            return;
        for (const PipeEnd* pipe : readable) {
            if (peekPipe(*pipe) != PipeState::Empty)
                return;
        }
        step = std::min(step * 2, LongestPeekStep);
    }
}

} // namespace platform
