#pragma once

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

namespace win32app {

// The window's questions and boxes, as the system's own dialogs. Texts are UTF-8.

// "Confirm" with Yes and No, Yes the default and a question icon: true only for Yes. Escape and
// the close box answer No.
bool ConfirmBox(HWND owner, const std::string& question);
// The task dialog that ConfirmBox shows; question must outlive it.
TASKDIALOGCONFIG ConfirmationDialog(HWND owner, const wchar_t* question);

// The error box: captioned with the program's name, an error icon and OK.
void ErrorBox(HWND owner, const std::string& message);

// The open-file dialog "Locate Velmor Executable". Like one dialog kept on the window, it offers
// the file name and the filter choice of its last successful use again.
class TExecutableOpenDialog {
public:
    // The chosen file's full path, or nothing when cancelled.
    std::optional<std::string> Execute(HWND owner);

private:
    std::wstring FileName;
    DWORD FilterIndex = 1;
};

// The save dialog with `title`, offering defaultName (UTF-8) in the folder the system chooses and
// asking before it replaces a file; the chosen full path, or nothing when cancelled.
std::optional<std::string> SaveFileBox(HWND owner, const wchar_t* title, const std::string& defaultName);

// The font dialog with effects (underline, strike-out, colour) and script, starting from `font`
// and `colour`; false when cancelled, leaving both as they were. OK with the font unchanged in
// the dialog leaves `font` as it was, also when its face is missing and the dialog showed another.
bool ChooseFontBox(HWND owner, LOGFONTW& font, COLORREF& colour);

} // namespace win32app
