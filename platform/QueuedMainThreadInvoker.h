#pragma once

#include "platform/MainThreadInvoker.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

// Hand-overs to a main thread that runs a toolkit's event loop. Calls wait in a queue, and one
// posted event drains it in whichever event loop the main thread is in (a modal dialog's or a
// menu's included) while the calling threads wait. During a flood the drain takes the next call as
// soon as the worker has read its chunk, instead of a round trip through the event loop for each
// one, and gives the loop back after a short slice so that painting and input go on.
// A toolkit's invoker says how the drain event is posted; close() ends the service: waiting and
// later calls are refused.
class QueuedMainThreadInvoker : public MainThreadInvoker {
public:
    ~QueuedMainThreadInvoker() override;

    void invoke(const std::function<void()>& function) override;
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
    bool requestDrain();
    void finish(Call& call, int outcome);
    void waitUntilFinished(const Call& call);

    std::mutex mutex_;
    std::deque<Call*> waiting_;
    // waiting_.size(), for spinning without the lock.
    std::atomic<std::size_t> waitingCount_{0};
    bool drainPosted_ = false;
    bool closed_ = false;
    // Where callers sleep until their call has run (after a short spin).
    std::mutex finishedMutex_;
    std::condition_variable finished_;
};

} // namespace platform
