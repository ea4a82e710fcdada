#pragma once

#include "window/BackgroundFileWork.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {
class MainThreadInvoker;
}

namespace window {

// One run's log on disk: everything the console receives during the run, in a new file
// <folder>/Velmor-YYYY-MM-DD-HHMMSS.log named by the run's local start time. The text is written
// as it arrives, by a thread of its own, so that a slow disk slows neither the console nor the
// server's output; on Windows in the ANSI code page, as the server wrote it. A file that cannot
// be made or written ends the log: the reason goes once to onFailure, on the main thread, and
// the run goes on without it.
class TConsoleLog {
public:
    using Clock = std::chrono::system_clock;
    // Throws std::system_error when no thread can be made.
    TConsoleLog(std::string folder, Clock::time_point start, std::shared_ptr<platform::MainThreadInvoker> mainThread,
        std::function<void(const std::string& reason)> onFailure);
    // Writes what is still waiting and closes the file.
    ~TConsoleLog();
    TConsoleLog(const TConsoleLog&) = delete;
    TConsoleLog& operator=(const TConsoleLog&) = delete;

    // Valid UTF-8, as the console receives it; cheap: the writing thread does the rest.
    void Append(std::string_view utf8);

    // The folder "logs" beside the settings file at settingsPath.
    static std::string FolderBeside(const std::string& settingsPath);
    // The file's name for a run that started at `start`, in local time.
    static std::string FileName(Clock::time_point start);
    // The most text that may wait for the disk; past it the log gives up rather than hold the
    // server's output in memory without bound.
    static constexpr std::size_t MaxWaiting = 64 * 1024 * 1024;
    // The writer takes text in batches of about this size, or what came within BatchDelay: one
    // write and one wake-up per batch instead of per chunk, and never more than that late on disk.
    static constexpr std::size_t BatchBytes = 256 * 1024;
    static constexpr std::chrono::milliseconds BatchDelay{200};

private:
    // The queue between Append and the writing thread.
    struct Queue {
        std::mutex Mutex;
        std::condition_variable Changed;
        std::string Waiting;
        bool Ending = false;
        // Why Append gave up (more than MaxWaiting waiting, or no memory for more), or "" when
        // the writing failed; none while the log goes on.
        const char* GivenUp = nullptr;
    };
    static std::optional<std::string> WriteFile(Queue& queue, const std::string& folder, Clock::time_point start);

    std::shared_ptr<Queue> Pending;
    TBackgroundFileWork Writer;
};

} // namespace window
