#pragma once

#include <QIcon>

namespace app {

// The program's icon: the window's title bar, the tray and the About box all show it.
QIcon programIcon();

} // namespace app
