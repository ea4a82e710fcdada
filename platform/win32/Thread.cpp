#include "platform/Thread.h"

#include "platform/SystemError.h"
#include "platform/win32/PauseCount.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <system_error>

namespace platform {
namespace {

// Room in a pipe shows only by writing there: a pause for it ends after this step, and the writer
// tries again. It lasts only as long as the server takes none of its input.
constexpr DWORD WriteStep = 20;

std::atomic<unsigned long> pausesOverReadersEnded{0};

} // namespace

unsigned long win32::readerPausesEnded() noexcept
{
    return pausesOverReadersEnded.load(std::memory_order_relaxed);
}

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

// One wait for everything that ends the pause: the wake-up, each reader's signal, which its read
// under way sets when data has come or the pipe has ended, and the process.
void TThread::Pause(std::chrono::milliseconds time, std::initializer_list<const PipeReader*> readable,
    const PipeEnd* writable, const ProcessWatch* ending)
{
    // The wake-up first: when it is set, the wait takes it, which resets it.
    std::array<HANDLE, MaxPausePipes + 2> signals{wakeSignal_.get()};
    DWORD count = 1;
    for (const PipeReader* pipe : readable)
        signals.at(count++) = pipe->readySignal().get();
    if (ending && *ending)
        signals.at(count++) = ending->handle().get();

    DWORD wait = INFINITE;
    if (time != Forever)
        wait = static_cast<DWORD>(std::clamp<std::chrono::milliseconds::rep>(time.count(), 0, INFINITE - 1));
    if (writable)
        wait = std::min(wait, WriteStep);
    const DWORD woken = ::WaitForMultipleObjects(count, signals.data(), FALSE, wait);
    if (readable.size() > 0)
        pausesOverReadersEnded.fetch_add(1, std::memory_order_relaxed);
    if (woken == WAIT_FAILED)
        reportSystemError("Cannot pause a worker thread", lastSystemError());
}

} // namespace platform
