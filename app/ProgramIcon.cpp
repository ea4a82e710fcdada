#include "app/ProgramIcon.h"

#include <QtGlobal>

// The resources live in a static library, so nothing would pull them into the program
// without this explicit registration. Q_INIT_RESOURCE must be used outside any namespace.
static void registerProgramResources()
{
    Q_INIT_RESOURCE(velmorwrapper);
}

namespace app {

QIcon programIcon()
{
    static const bool registered = (registerProgramResources(), true);
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/velmorwrapper/velmorwrapper.png"));
}

} // namespace app
