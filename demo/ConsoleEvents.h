#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace demo {

using Clock = std::chrono::steady_clock;

// What the console's loop waits for.
struct Event {
    enum class Kind {
        Line,           // a line of standard input, `text` without its "\n"
        InputEnded,     // standard input has ended and every line of it has been taken
        StopRequested,  // a stop asked for from outside the console; `text` says how ("SIGTERM")
        TimeUp,         // nothing came before the time given
    };
    Kind kind;
    std::string text;
};

// Standard input read on a thread of its own, so that the heartbeat goes on while a read waits,
// and the stop requests that arrive beside it.
class ConsoleEvents {
public:
    // Starts the reader. The thread inherits the calling thread's signal mask.
    void startReading();

    // Waits until something is there, or until `until`. A stop request comes before the lines
    // that wait.
    Event next(Clock::time_point until);

    // What a signal or console event handler calls, from any thread and for as long as the
    // process lasts: asks for a stop, naming how.
    std::function<void(std::string_view what)> stopRequester() const;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::string> lines;
        std::string stopRequest;
        bool ended = false;
    };

    static void readAll(Shared& shared);

    // The reader stays blocked in its read until the process ends and nothing waits for it, so
    // it shares what it fills: "stop" returns from main while the reader may still be taking
    // the lines after it or the end of input. Handlers of stop requests share it the same way.
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace demo
