#include "app/QtMainThreadInvoker.h"

#include <QMetaObject>
#include <atomic>
#include <chrono>
#include <exception>

namespace app {
namespace {

enum HandOverState { Waiting, Done, Failed, Dropped };

struct HandOver {
    std::atomic<int> state{Waiting};
    std::exception_ptr error;

    void finish(int outcome)
    {
        int expected = Waiting;
        if (state.compare_exchange_strong(expected, outcome, std::memory_order_acq_rel))
            state.notify_one();
    }
};

// A chunk's round trip is a few microseconds of work on each side; waiting for it with a short
// spin before sleeping saves the wake-up of the worker, which would cost about as much again.
int waitForOutcome(HandOver& handOver)
{
    using Clock = std::chrono::steady_clock;
    const auto spinUntil = Clock::now() + std::chrono::microseconds(50);
    int state;
    for (int turn = 0; (state = handOver.state.load(std::memory_order_acquire)) == Waiting; ++turn) {
        if (turn % 64 == 0 && Clock::now() > spinUntil)
            break;
        __builtin_ia32_pause();
    }
    while (state == Waiting) {
        handOver.state.wait(Waiting, std::memory_order_acquire);
        state = handOver.state.load(std::memory_order_acquire);
    }
    return state;
}

} // namespace

QtMainThreadInvoker::QtMainThreadInvoker() : target_(std::make_unique<QObject>()) {}

QtMainThreadInvoker::~QtMainThreadInvoker()
{
    close();
}

void QtMainThreadInvoker::invoke(const std::function<void()>& function)
{
    auto handOver = std::make_shared<HandOver>();
    // Qt discards a queued call unrun when its target goes; the last copy of the call then
    // releases this guard, which tells the waiting thread.
    std::shared_ptr<void> dropGuard(nullptr, [handOver](void*) { handOver->finish(Dropped); });
    {
        // close() takes the target under this lock, so it is alive while the call is posted.
        std::lock_guard lock(mutex_);
        if (!target_)
            throw platform::HandOverRefused();
        QMetaObject::invokeMethod(
            target_.get(),
            [&function, handOver, dropGuard]() {
                try {
                    function();
                    handOver->finish(Done);
                } catch (...) {
                    handOver->error = std::current_exception();
                    handOver->finish(Failed);
                }
            },
            Qt::QueuedConnection);
    }
    dropGuard.reset();

    switch (waitForOutcome(*handOver)) {
    case Failed:
        std::rethrow_exception(handOver->error);
    case Dropped:
        throw platform::HandOverRefused();
    default:
        return;
    }
}

void QtMainThreadInvoker::close()
{
    std::unique_ptr<QObject> target;
    {
        std::lock_guard lock(mutex_);
        target = std::move(target_);
    }
    // Deleting the target drops the calls still queued for it.
}

} // namespace app
