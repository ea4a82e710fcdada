#pragma once

#include "platform/Pipe.h"
#include "platform/Thread.h"

#include <chrono>
#include <memory>

namespace server {

class TControllerLink;
class TOutgoingQueue;
class TVelmorController;

// The writer of one server run: hands the operator's queued input to the server's standard
// input as fast as the pipe takes it. When bytes wait and the server has taken none of them for
// StallTime, it raises the controller's OnInputStalled on the main thread, once, until the queue
// has been emptied again. After a write that fails it writes nothing more: the queue refuses
// every later line, and the controller's OnInputFailed tells why on the main thread. It owns the write end and
// closes it when it ends; it releases itself (see TThread). Wake() it after adding to the queue.
class TVelmorInputThread : public platform::TThread {
public:
    static constexpr std::chrono::milliseconds StallTime{2000};
    // How soon a notice that found no memory is tried again.
    static constexpr std::chrono::milliseconds RetryAfter{200};

    // Created suspended; Resume() starts it. InputPipe must not block on writing.
    TVelmorInputThread(TVelmorController& Controller, platform::PipeEnd InputPipe,
        std::shared_ptr<TOutgoingQueue> Queue, std::shared_ptr<platform::MainThreadInvoker> MainThread);

protected:
    void Execute() override;

private:
    // Tells the queue's failure on the main thread; false when memory ran short.
    bool TellFailure();
    void Fire(std::size_t Waiting);
    void FireFailed(const std::string& Message);

    std::shared_ptr<TControllerLink> Link;
    platform::PipeEnd InputPipe;
    std::shared_ptr<TOutgoingQueue> Queue;
};

} // namespace server
