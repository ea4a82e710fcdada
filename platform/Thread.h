#pragma once

#include "platform/MainThreadInvoker.h"
#include "platform/Pipe.h"
#include "platform/PipeReader.h"
#include "platform/ProcessWatch.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>

namespace platform {

// A worker thread that is created suspended, runs Execute() once resumed, and releases itself when
// Execute() ends: the running thread holds the only reference its owner does not hold, so whoever
// wants to reach it later keeps a weak_ptr. Create instances with std::make_shared.
class TThread : public std::enable_shared_from_this<TThread> {
public:
    virtual ~TThread() = default;
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts the thread. If Terminate() came first, Execute() is not run at all.
    // Throws std::system_error when no thread can be made.
    void Resume();
    // Asks Execute() to end: sets the terminated flag and cuts a Pause() short. Never waits.
    void Terminate();
    // Cuts the current or the next Pause() short, so that Execute() looks at its work again.
    void Wake();
    bool Terminated() const { return terminated_.load(std::memory_order_acquire); }

protected:
    // Throws std::system_error when no wake-up signal can be made for it.
    explicit TThread(std::shared_ptr<MainThreadInvoker> mainThread);
    virtual void Execute() = 0;
    // Runs function on the main thread and waits for it; its exception is thrown again here.
    void Synchronize(const std::function<void()>& function);
    // Waits for the given time, or less when Terminate() or Wake() is called, one of `readable`
    // has something to take, `writable` gets room or the process that `ending` watches ends
    // meanwhile: a pause never holds up work that can be done. At most MaxPausePipes pipes in all.
    // A pause of Forever only ends for one of those, except on Windows while `writable` is given:
    // room in a pipe shows only by writing there, so the pause ends after a short step for the
    // caller to try.
    static constexpr std::size_t MaxPausePipes = 2;
    static constexpr std::chrono::milliseconds Forever = std::chrono::milliseconds::max();
    void Pause(std::chrono::milliseconds time, std::initializer_list<const PipeReader*> readable = {},
        const PipeEnd* writable = nullptr, const ProcessWatch* ending = nullptr);

private:
    void Run() noexcept;

    std::shared_ptr<MainThreadInvoker> mainThread_;
    std::atomic<bool> terminated_{false};
    // Set after Terminate() or Wake() until a Pause() sees it; cuts that pause short. An eventfd on
    // POSIX, an auto-reset event on Windows.
    SystemHandle wakeSignal_;
};

} // namespace platform
