#pragma once

#include "platform/MainThreadInvoker.h"

#include <QObject>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace app {

// Hand-overs to the Qt main thread. Calls wait in a queue, and one posted event drains it in
// whichever event loop the main thread is in (a modal dialog's or a menu's included) while the
// calling threads wait. During a flood the drain takes the next call as soon as the worker has
// read its chunk, instead of a round trip through the event loop for each one, and gives the
// loop back after a short slice so that painting and input go on.
// close() ends the service: waiting and later calls are refused.
class QtMainThreadInvoker : public platform::MainThreadInvoker {
public:
    QtMainThreadInvoker();
    ~QtMainThreadInvoker() override;

    void invoke(const std::function<void()>& function) override;
    // Main thread only.
    void close();

private:
    struct Call;
    void drain();
    void postDrain();

    std::mutex mutex_;
    std::deque<Call*> waiting_;
    // waiting_.size(), for spinning without the lock.
    std::atomic<std::size_t> waitingCount_{0};
    bool drainPosted_ = false;
    std::unique_ptr<QObject> target_;
};

} // namespace app
