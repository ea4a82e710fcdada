#include "platform/ServedMainThread.h"

namespace platform {

void ServedMainThread::invoke(const std::function<void()>& function)
{
    Request request{&function, nullptr};
    std::unique_lock lock(mutex_);
    if (closed_)
        throw HandOverRefused();
    waiting_.push_back(&request);
    changed_.notify_all();
    changed_.wait(lock, [&] { return request.finished; });
    if (request.refused)
        throw HandOverRefused();
    if (request.error)
        std::rethrow_exception(request.error);
}

bool ServedMainThread::serveUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        std::unique_lock lock(mutex_);
        if (waiting_.empty()) {
            auto wake = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
            changed_.wait_until(lock, wake, [&] { return !waiting_.empty(); });
            if (waiting_.empty()) {
                if (std::chrono::steady_clock::now() >= deadline)
                    break;
                continue;
            }
        }
        Request* request = waiting_.front();
        waiting_.pop_front();
        lock.unlock();
        try {
            (*request->function)();
        } catch (...) {
            request->error = std::current_exception();
        }
        lock.lock();
        request->finished = true;
        changed_.notify_all();
    }
    return done();
}

void ServedMainThread::serveFor(std::chrono::milliseconds time)
{
    serveUntil([] { return false; }, time);
}

void ServedMainThread::close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (Request* request : waiting_) {
        request->refused = true;
        request->finished = true;
    }
    waiting_.clear();
    changed_.notify_all();
}

} // namespace platform
