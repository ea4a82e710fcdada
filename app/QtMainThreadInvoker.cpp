#include "app/QtMainThreadInvoker.h"

#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <exception>
#include <sched.h>

namespace app {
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
        sched_yield();
    }
    return false;
}

enum CallState { Waiting, Done, Failed, Refused };

} // namespace

struct QtMainThreadInvoker::Call {
    const std::function<void()>* function;
    std::exception_ptr error;
    std::atomic<int> state{Waiting};

    void finish(int outcome)
    {
        state.store(outcome, std::memory_order_release);
        state.notify_one();
    }
};

QtMainThreadInvoker::QtMainThreadInvoker() : target_(std::make_unique<QObject>()) {}

QtMainThreadInvoker::~QtMainThreadInvoker()
{
    close();
}

void QtMainThreadInvoker::invoke(const std::function<void()>& function)
{
    Call call{&function, nullptr};
    {
        std::lock_guard lock(mutex_);
        if (!target_)
            throw platform::HandOverRefused();
        waiting_.push_back(&call);
        waitingCount_.store(waiting_.size(), std::memory_order_release);
        if (!drainPosted_)
            postDrain();
    }
    auto waiting = [&] { return call.state.load(std::memory_order_acquire) == Waiting; };
    if (spinWhile(waiting)) {
        while (waiting())
            call.state.wait(Waiting, std::memory_order_acquire);
    }
    switch (call.state.load(std::memory_order_acquire)) {
    case Failed:
        std::rethrow_exception(call.error);
    case Refused:
        throw platform::HandOverRefused();
    default:
        return;
    }
}

// Called with the lock held.
void QtMainThreadInvoker::postDrain()
{
    drainPosted_ = true;
    QMetaObject::invokeMethod(target_.get(), [this] { drain(); }, Qt::QueuedConnection);
}

void QtMainThreadInvoker::drain()
{
    const auto sliceEnd = Clock::now() + DrainSlice;
    std::unique_lock lock(mutex_);
    for (;;) {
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
            postDrain();
            return;
        }
        Call* call = waiting_.front();
        waiting_.pop_front();
        waitingCount_.store(waiting_.size(), std::memory_order_release);
        lock.unlock();
        try {
            (*call->function)();
            call->finish(Done);
        } catch (...) {
            call->error = std::current_exception();
            call->finish(Failed);
        }
        lock.lock();
        // close() may have run inside the call (a window closed from a handler).
        if (!target_)
            return;
    }
}

void QtMainThreadInvoker::close()
{
    std::unique_ptr<QObject> target;
    {
        std::lock_guard lock(mutex_);
        target = std::move(target_);
        for (Call* call : waiting_)
            call->finish(Refused);
        waiting_.clear();
        waitingCount_.store(0, std::memory_order_release);
    }
    // Deleting the target drops a drain still queued for it.
}

} // namespace app
