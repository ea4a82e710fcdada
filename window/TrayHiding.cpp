/*
 * Each event answers true only when it flips InTray, so a repeated event answers false.
 */
#include "window/TrayHiding.h"

namespace window {

bool TTrayHiding::Minimized(bool iconInTray)
{
    if (InTray || !iconInTray)
        return false;
    InTray = true;
    return true;
}

bool TTrayHiding::IconDoubleClicked()
{
    if (!InTray)
        return false;
    InTray = false;
    return true;
}

bool TTrayHiding::TrayChecked(bool iconInTray)
{
    if (!InTray || iconInTray)
        return false;
    // With this cleared, a late double click answers false.
    InTray = false;
    return true;
}

} // namespace window
