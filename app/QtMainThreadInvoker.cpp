#include "app/QtMainThreadInvoker.h"

#include <QMetaObject>
#include <future>

namespace app {

QtMainThreadInvoker::QtMainThreadInvoker() : target_(std::make_unique<QObject>()) {}

QtMainThreadInvoker::~QtMainThreadInvoker()
{
    close();
}

void QtMainThreadInvoker::invoke(const std::function<void()>& function)
{
    // Shared, so that a call dropped unrun destroys the promise and breaks the waiting future.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    {
        // close() deletes the target under this lock, so it is alive while the call is posted.
        std::lock_guard lock(mutex_);
        if (!target_)
            throw platform::HandOverRefused();
        QMetaObject::invokeMethod(
            target_.get(),
            [&function, done]() {
                try {
                    function();
                    done->set_value();
                } catch (...) {
                    done->set_exception(std::current_exception());
                }
            },
            Qt::QueuedConnection);
    }
    try {
        finished.get();
    } catch (const std::future_error&) {
        throw platform::HandOverRefused();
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
