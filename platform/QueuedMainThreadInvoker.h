#pragma once

#include "platform/ChangeCounter.h"
#include "platform/MainThreadInvoker.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

namespace platform {

// Hand-overs to a main thread that runs a toolkit's event loop. Calls wait in a queue, and one
// posted event drains it in whichever event loop the main thread is in (a modal dialog's or a
// menu's included) while the calling threads sleep. During a flood the drain waits for the worker's
// next call instead of a round trip through the event loop for each one, and gives the loop back
// after a short slice so that painting and input go on. A caller moves to the processor where the
// main thread runs its calls, since the two take turns.
// A toolkit's invoker says how the drain event is posted; close() ends the service: waiting and
// later calls are refused. Should the system refuse the two sides' wake-ups or sleeps, the
// hand-overs go on by looking (see ChangeCounter) and the first refusal is told to the report.
class QueuedMainThreadInvoker : public MainThreadInvoker {
public:
    ~QueuedMainThreadInvoker() override;

    void invoke(const std::function<void()>& function) override;
    void reportFaultsTo(FaultReport report) override;
    // Main thread only; call it from the toolkit invoker's destructor at the latest.
    void close();

protected:
    // Asks the main thread's event loop to call drain() soon. Called with the queue's lock held,
    // so it must only post, never run the drain itself. Returns false when the loop cannot take
    // it any more, which refuses the call.
    virtual bool postDrain() = 0;
    // Runs waiting calls on the main thread, from the posted event.
    void drain();

private:
    struct Call;
    enum class CallState;
    bool requestDrain();
    void followMainThread();
    void noteHoldRefusal(int error);
    void settle(Call& call, CallState outcome, std::exception_ptr error);
    void refuseWaiting();
    void runWaiting(std::unique_lock<std::mutex>& lock);
    // Keeps the first fault (`error` not 0) for the main thread to tell; wakes the main thread for it.
    void noteFault(int error, const char* what);
    void tellFault(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::deque<Call*> waiting_;
    bool drainPosted_ = false;
    // The drain sleeps on callArrived_, waiting for the next call.
    bool drainWaiting_ = false;
    bool closed_ = false;
    ChangeCounter callArrived_;
    // Moved on whenever calls have been settled; callers sleep on it until theirs is.
    ChangeCounter finished_;
    // Where the main thread last ran a call, or -1; callers move there.
    std::atomic<int> drainProcessor_{-1};
    // Set once the system refused to hold the main thread on its processor (main thread only).
    bool holdRefused_ = false;
    FaultReport faultReport_;
    // The first fault and what it stopped, until the main thread tells it; only one is ever told.
    int fault_ = 0;
    const char* faultWhat_ = nullptr;
    bool faultNoted_ = false;
};

} // namespace platform
