#pragma once

#include "platform/MainThreadInvoker.h"

#include <QObject>
#include <memory>
#include <mutex>

namespace app {

// Hand-overs to the Qt main thread: each call is posted to a QObject living there and runs in
// whichever event loop the main thread is in (a modal dialog's or a menu's included), while the
// calling thread waits. close() ends the service: later calls are refused, and calls still queued
// are dropped unrun when the target goes, which the waiting threads see as a refusal.
class QtMainThreadInvoker : public platform::MainThreadInvoker {
public:
    QtMainThreadInvoker();
    ~QtMainThreadInvoker() override;

    void invoke(const std::function<void()>& function) override;
    // Main thread only.
    void close();

private:
    std::mutex mutex_;
    std::unique_ptr<QObject> target_;
};

} // namespace app
