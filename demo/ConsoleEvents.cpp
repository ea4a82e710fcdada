#include "demo/ConsoleEvents.h"

#include "demo/StandardStreams.h"

#include <thread>
#include <utility>

namespace demo {

void ConsoleEvents::startReading()
{
    std::thread([shared = shared_] { readAll(*shared); }).detach();
}

Event ConsoleEvents::next(Clock::time_point until)
{
    Shared& shared = *shared_;
    std::unique_lock lock(shared.mutex);
    shared.changed.wait_until(lock, until,
        [&] { return !shared.stopRequest.empty() || !shared.lines.empty() || shared.ended; });
    if (!shared.stopRequest.empty())
        return {Event::Kind::StopRequested, std::exchange(shared.stopRequest, {})};
    if (!shared.lines.empty()) {
        Event line{Event::Kind::Line, std::move(shared.lines.front())};
        shared.lines.pop_front();
        return line;
    }
    return {shared.ended ? Event::Kind::InputEnded : Event::Kind::TimeUp, {}};
}

std::function<void(std::string_view)> ConsoleEvents::stopRequester() const
{
    return [shared = shared_](std::string_view what) {
        std::lock_guard lock(shared->mutex);
        // A second request before the first is taken adds nothing.
        if (shared->stopRequest.empty())
            shared->stopRequest = what;
        shared->changed.notify_one();
    };
}

void ConsoleEvents::readAll(Shared& shared)
{
    std::string pending;
    char buffer[4096];
    while (const std::size_t count = readInput(buffer, sizeof buffer)) {
        pending.append(buffer, count);
        std::lock_guard lock(shared.mutex);
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            shared.lines.push_back(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        shared.changed.notify_one();
    }
    std::lock_guard lock(shared.mutex);
    shared.ended = true;
    shared.changed.notify_one();
}

} // namespace demo
