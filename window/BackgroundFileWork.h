#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace platform {
class MainThreadInvoker;
}

namespace window {

// A thread that writes one file for the window and then tells the main thread how it went, so
// that a slow disk never holds up the window. Destroying it waits until the file is written and
// closed, never for the telling: that may wait on the main thread itself, which is the one
// destroying; the thread then finishes on its own and its news is dropped.
class TBackgroundFileWork {
public:
    // Runs on the thread; returns why the file could not be written, or nothing when it was.
    using Write = std::function<std::optional<std::string>()>;
    // Runs on the main thread once the file is done, with what Write returned, unless this object
    // is gone by then.
    using Done = std::function<void(const std::optional<std::string>& failure)>;

    // Throws std::system_error when no thread can be made.
    TBackgroundFileWork(Write write, std::shared_ptr<platform::MainThreadInvoker> mainThread, Done done);
    ~TBackgroundFileWork();
    TBackgroundFileWork(const TBackgroundFileWork&) = delete;
    TBackgroundFileWork& operator=(const TBackgroundFileWork&) = delete;

    // Whether the file is written and closed (or given up).
    bool Finished() const;

private:
    struct State {
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Written = false;
        // Cleared when the owner goes; read and cleared on the main thread only.
        Done OnDone;
    };
    static void Run(std::shared_ptr<State> state, Write write, std::shared_ptr<platform::MainThreadInvoker> mainThread);

    std::shared_ptr<State> Shared;
    std::thread Thread;
};

} // namespace window
