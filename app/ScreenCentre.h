#pragma once

class QWidget;

namespace app {

// Moves a window so that it stands in the middle of the screen the operator works on: that of
// the active window, else the primary one.
void centreOnScreen(QWidget& window);

} // namespace app
