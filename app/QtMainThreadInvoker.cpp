#include "app/QtMainThreadInvoker.h"

#include <QMetaObject>

namespace app {

QtMainThreadInvoker::QtMainThreadInvoker() : target_(std::make_unique<QObject>()) {}

QtMainThreadInvoker::~QtMainThreadInvoker()
{
    // Before the target goes, so that no call waits for a drain that can no longer come.
    close();
}

bool QtMainThreadInvoker::postDrain()
{
    QMetaObject::invokeMethod(target_.get(), [this] { drain(); }, Qt::QueuedConnection);
    return true;
}

} // namespace app
