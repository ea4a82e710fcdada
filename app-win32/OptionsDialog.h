#pragma once

#include "window/OptionsDialog.h"

#include <windows.h>

namespace win32app {

// An options dialog of the window's logic as a modal dialog of the system's over `owner`, in the
// system's dialog font: a group box for each group, a multi-line edit, a check box or an edit for
// each field, each after a label of its own, its hint below it, then OK and Cancel. OK runs the
// dialog's check: a refusal shows in the error box, and the dialog stays open as it was. True
// when closed with OK, the edited values then in `dialog`.
bool OptionsDialogBox(HWND owner, window::TOptionsDialog& dialog);

} // namespace win32app
