#include "platform/QueuedMainThreadInvoker.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <thread>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// How long the main thread keeps draining before it gives its event loop a turn.
constexpr auto DrainSlice = std::chrono::milliseconds(2);
// How long either side spins for the other before it sleeps: a round trip is a few microseconds
// of work on each side, and a wake-up from sleep costs about as much again.
constexpr auto SpinTime = std::chrono::microseconds(40);

// Spins while `waiting` holds, at most SpinTime; returns whether it still holds.
template <typename Condition>
bool spinWhile(Condition waiting)
{
    const auto until = Clock::now() + SpinTime;
    for (int turn = 1; waiting(); ++turn) {
        if (turn % 8 == 0 && Clock::now() > until)
            return true;
        // Yielding, not busy-waiting: the server may need this core to produce the output.
        std::this_thread::yield();
    }
    return false;
}

enum CallState { Waiting, Done, Failed, Refused };

} // namespace

// The caller spins on `state` for a moment, then sleeps on the invoker's `finished_`. Not
// std::atomic::wait: outside Linux, GCC 12's implementation of it can miss a wake-up.
struct QueuedMainThreadInvoker::Call {
    const std::function<void()>* function = nullptr;
    std::exception_ptr error;
    std::atomic<int> state{Waiting};
};

// The call lives on its caller's stack, and the caller may return as soon as it sees the state
// change: storing the state is the last touch of the call, and the wake-up goes through the
// invoker, which outlives it. (A lock and a condition variable of the call's own were still being
// released by this thread when the caller had returned and destroyed them: a crash on Windows.)
void QueuedMainThreadInvoker::finish(Call& call, int outcome)
{
    {
        std::lock_guard lock(finishedMutex_);
        call.state.store(outcome, std::memory_order_release);
    }
    finished_.notify_all();
}

void QueuedMainThreadInvoker::waitUntilFinished(const Call& call)
{
    std::unique_lock lock(finishedMutex_);
    finished_.wait(lock, [&] { return call.state.load(std::memory_order_acquire) != Waiting; });
}

QueuedMainThreadInvoker::~QueuedMainThreadInvoker()
{
    close();
}

void QueuedMainThreadInvoker::invoke(const std::function<void()>& function)
{
    Call call;
    call.function = &function;
    {
        std::lock_guard lock(mutex_);
        if (closed_)
            throw HandOverRefused();
        if (!drainPosted_ && !requestDrain())
            throw HandOverRefused();
        waiting_.push_back(&call);
        waitingCount_.store(waiting_.size(), std::memory_order_release);
    }
    auto waiting = [&] { return call.state.load(std::memory_order_acquire) == Waiting; };
    if (spinWhile(waiting))
        waitUntilFinished(call);
    switch (call.state.load(std::memory_order_acquire)) {
    case Failed:
        std::rethrow_exception(call.error);
    case Refused:
        throw HandOverRefused();
    default:
        return;
    }
}

// Called with the lock held.
bool QueuedMainThreadInvoker::requestDrain()
{
    drainPosted_ = postDrain();
    return drainPosted_;
}

void QueuedMainThreadInvoker::drain()
{
    const auto sliceEnd = Clock::now() + DrainSlice;
    std::unique_lock lock(mutex_);
    for (;;) {
        if (closed_)
            return;
        if (waiting_.empty()) {
            lock.unlock();
            // The worker that was just released usually asks again within microseconds.
            spinWhile([this] { return waitingCount_.load(std::memory_order_acquire) == 0; });
            lock.lock();
            if (waiting_.empty()) {
                drainPosted_ = false;
                return;
            }
        }
        if (Clock::now() > sliceEnd) {
            if (!requestDrain()) {
                for (Call* call : waiting_)
                    finish(*call, Refused);
                waiting_.clear();
                waitingCount_.store(0, std::memory_order_release);
            }
            return;
        }
        Call* call = waiting_.front();
        waiting_.pop_front();
        waitingCount_.store(waiting_.size(), std::memory_order_release);
        lock.unlock();
        try {
            (*call->function)();
            finish(*call, Done);
        } catch (...) {
            call->error = std::current_exception();
            finish(*call, Failed);
        }
        // close() may run inside the call (a window closed from a handler); the loop's next turn
        // sees it.
        lock.lock();
    }
}

void QueuedMainThreadInvoker::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (Call* call : waiting_)
        finish(*call, Refused);
    waiting_.clear();
    waitingCount_.store(0, std::memory_order_release);
}

} // namespace platform
