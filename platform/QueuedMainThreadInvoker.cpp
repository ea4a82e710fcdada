#include "platform/QueuedMainThreadInvoker.h"

#include "platform/FailureReason.h"
#include "platform/Processor.h"
#include "platform/SystemError.h"

#include <chrono>
#include <new>
#include <string>
#include <utility>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the main thread keeps draining before it gives its event loop a turn.
constexpr auto DrainSlice = std::chrono::milliseconds(2);

// What a refused wake-up or sleep stopped, for the error box.
constexpr auto WakeFailure = "Cannot wake a waiting thread";
constexpr auto WaitFailure = "Cannot wait for another thread";

// The processor that this thread was last moved to, and whether the system refused a move.
thread_local int movedTo = -1;
thread_local bool moveRefused = false;

} // namespace

enum class QueuedMainThreadInvoker::CallState { Waiting, Done, Failed, Refused };

struct QueuedMainThreadInvoker::Call {
    const std::function<void()>* function = nullptr;
    std::exception_ptr error;
    std::atomic<CallState> state{CallState::Waiting};
};

// The call lives on its caller's stack, and the caller may return as soon as it sees the state
// change: storing the state is the last touch of the call, and the wake-up goes through the
// invoker, which outlives it. (A lock and a condition variable of the call's own were still being
// released by this thread when the caller had returned and destroyed them: a crash on Windows.)
void QueuedMainThreadInvoker::settle(Call& call, CallState outcome, std::exception_ptr error)
{
    call.error = std::move(error);
    call.state.store(outcome, std::memory_order_release);
}

// Called with the lock held.
void QueuedMainThreadInvoker::refuseWaiting()
{
    for (Call* call : waiting_)
        settle(*call, CallState::Refused, nullptr);
    waiting_.clear();
    // No drain is left to tell it: the callers find their refusal within ChangeCounter::LostWakeUpLimit.
    if (const int error = finished_.advance())
        reportSystemError("Cannot wake the threads whose hand-overs were refused", error);
}

void QueuedMainThreadInvoker::reportFaultsTo(FaultReport report)
{
    std::lock_guard lock(mutex_);
    faultReport_ = std::move(report);
}

void QueuedMainThreadInvoker::noteFault(int error, const char* what)
{
    if (error == 0)
        return;
    std::lock_guard lock(mutex_);
    if (faultNoted_)
        return;
    faultNoted_ = true;
    fault_ = error;
    faultWhat_ = what;
    if (closed_ || drainPosted_)
        return;
    try {
        requestDrain();
    } catch (const std::bad_alloc&) {
        // The drain that the next hand-over posts tells it.
    }
}

// Called with the lock held, on the main thread; the report runs without it.
void QueuedMainThreadInvoker::tellFault(std::unique_lock<std::mutex>& lock)
{
    if (fault_ == 0 || closed_ || !faultReport_)
        return;
    const int fault = fault_;
    try {
        const std::string message = std::string(faultWhat_) + " while handing the server's output to the window: "
            + failureReason(fault) + ". The output still arrives, perhaps more slowly.";
        FaultReport report = faultReport_;
        fault_ = 0;
        lock.unlock();
        report(message);
        lock.lock();
    } catch (const std::bad_alloc&) {
        // Told by a later drain, once there is memory for the message.
        if (!lock.owns_lock())
            lock.lock();
        fault_ = fault;
    }
}

QueuedMainThreadInvoker::~QueuedMainThreadInvoker()
{
    close();
}

void QueuedMainThreadInvoker::invoke(const std::function<void()>& function)
{
    Call call;
    call.function = &function;
    bool wakeDrain = false;
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            throw HandOverRefused();
        if (!drainPosted_ && !requestDrain())
            throw HandOverRefused();
        waiting_.push_back(&call);
        wakeDrain = drainWaiting_;
    }
    if (wakeDrain)
        noteFault(callArrived_.advance(), WakeFailure);
    followMainThread();
    for (;;) {
        // Read before the state: a call settled after this look moves the counter on.
        const std::uint32_t seen = finished_.value();
        if (call.state.load(std::memory_order_acquire) != CallState::Waiting)
            break;
        noteFault(finished_.waitForChange(seen), WaitFailure);
    }
    switch (call.state.load(std::memory_order_acquire)) {
    case CallState::Failed:
        std::rethrow_exception(call.error);
    case CallState::Refused:
        throw HandOverRefused();
    default:
        return;
    }
}

// A caller and the main thread take turns, so they need one processor between them: on the main
// thread's, a hand-over never wakes a thread on another processor, and the other processors stay
// free for the server that produces the output. (Left to the scheduler, the caller and the main
// thread drift apart and share processors with the server instead: during a flood about half the
// throughput for more CPU time.)
void QueuedMainThreadInvoker::followMainThread()
{
    const int processor = drainProcessor_.load(std::memory_order_relaxed);
    if (processor < 0 || processor == movedTo || moveRefused)
        return;
    if (const int error = runOnProcessor(processor)) {
        // Then the scheduler chooses, as it did before; one report is enough.
        moveRefused = true;
        reportSystemError("Cannot move a worker thread to the window's processor", error);
        return;
    }
    movedTo = processor;
}

// Main thread only. The hand-overs go on without the hold, a little more slowly; one report is enough.
void QueuedMainThreadInvoker::noteHoldRefusal(int error)
{
    if (error == 0 || holdRefused_)
        return;
    holdRefused_ = true;
    reportSystemError("Cannot hold the main thread on its processor", error);
}

// Called with the lock held.
bool QueuedMainThreadInvoker::requestDrain()
{
    drainPosted_ = postDrain();
    return drainPosted_;
}

void QueuedMainThreadInvoker::drain()
{
    std::unique_lock lock(mutex_);
    runWaiting(lock);
    tellFault(lock);
}

void QueuedMainThreadInvoker::runWaiting(std::unique_lock<std::mutex>& lock)
{
    auto sliceEnd = Clock::now() + DrainSlice;
    for (;;) {
        if (closed_)
            return;
        if (waiting_.empty()) {
            // During a flood the worker asks again as soon as it has read its next chunk: a wake-up
            // here costs far less than a round trip through the event loop.
            drainWaiting_ = true;
            while (waiting_.empty() && Clock::now() < sliceEnd) {
                const std::uint32_t seen = callArrived_.value();
                lock.unlock();
                // Asleep at once, as a caller waits for its call. (On Linux a 40 µs yield first cost a
                // two-processor machine a quarter more CPU time per flood and some throughput:
                // whenever the worker was not on this processor, the yields came straight back.)
                {
                    // Woken by a caller that then sleeps on this processor (see followMainThread),
                    // the main thread would be moved to an idle one, and the caller's next wake-up
                    // would have to cross to it: on a machine of many processors two moves in three
                    // hand-overs. Held here while it sleeps, it wakes where the caller is.
                    const ProcessorHold hold;
                    noteHoldRefusal(hold.error());
                    noteFault(callArrived_.waitForChangeUntil(seen, sliceEnd), WaitFailure);
                }
                lock.lock();
            }
            drainWaiting_ = false;
            if (waiting_.empty()) {
                drainPosted_ = false;
                return;
            }
        }
        if (Clock::now() > sliceEnd) {
            bool posted;
            try {
                posted = requestDrain();
            } catch (const std::bad_alloc&) {
                // No memory for the event that gives the loop its turn: the calls waiting now
                // would wait for a drain that never comes, so this one serves another slice.
                sliceEnd = Clock::now() + DrainSlice;
                continue;
            }
            if (!posted)
                refuseWaiting();
            return;
        }
        Call* call = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        drainProcessor_.store(currentProcessor(), std::memory_order_relaxed);
        CallState outcome = CallState::Done;
        std::exception_ptr error;
        try {
            (*call->function)();
        } catch (...) {
            outcome = CallState::Failed;
            error = std::current_exception();
        }
        settle(*call, outcome, std::move(error));
        noteFault(finished_.advance(), WakeFailure);
        // close() may run inside the call (a window closed from a handler); the loop's next turn
        // sees it.
        lock.lock();
    }
}

void QueuedMainThreadInvoker::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    refuseWaiting();
}

} // namespace platform
