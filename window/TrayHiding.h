#pragma once

namespace window {

// Whether minimizing takes the window into the tray, whatever toolkit shows both: the window
// leaves the screen and the task bar only while its icon is in the tray to bring it back; without
// one, minimizing stays an ordinary minimize. Should the icon go while the window is hidden (the
// tray has gone), the window comes back minimized. The front end tells what happened and does
// what the answer says.
class TTrayHiding {
public:
    // The window has just been minimized: true when it is to be hidden now.
    bool Minimized(bool iconInTray);
    // A left double click on the icon: true when the hidden window is to be restored.
    bool IconDoubleClicked();
    // The tray was seen again, showing the icon or not: true when the hidden window is to be shown
    // minimized, as there is no icon left to bring it back.
    bool TrayChecked(bool iconInTray);

    bool WindowInTray() const { return InTray; }

private:
    bool InTray = false;
};

} // namespace window
