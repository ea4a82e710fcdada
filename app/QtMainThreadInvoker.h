#pragma once

#include "platform/QueuedMainThreadInvoker.h"

#include <QObject>
#include <memory>

namespace app {

// Hand-overs to the Qt main thread: the drain is a queued call in whichever event loop runs.
class QtMainThreadInvoker : public platform::QueuedMainThreadInvoker {
public:
    QtMainThreadInvoker();
    ~QtMainThreadInvoker() override;

protected:
    bool postDrain() override;

private:
    // Deleting it drops a drain still queued for it.
    std::unique_ptr<QObject> target_;
};

} // namespace app
