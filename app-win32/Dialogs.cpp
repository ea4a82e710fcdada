#include "app-win32/Dialogs.h"

#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <commctrl.h>
#include <commdlg.h>

#include <stdexcept>

namespace win32app {

using platform::win32::utf8FromWide;
using platform::win32::wideFromUtf8;

TASKDIALOGCONFIG ConfirmationDialog(HWND owner, const wchar_t* question)
{
    // A task dialog rather than a message box: a box with Yes and No alone can be neither
    // escaped nor closed, where this question takes Escape and its close box (IDCANCEL) as No.
    TASKDIALOGCONFIG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.hwndParent = owner;
    dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_HICON_MAIN;
    dialog.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    dialog.pszWindowTitle = L"Confirm";
    dialog.hMainIcon = ::LoadIconW(nullptr, IDI_QUESTION);
    dialog.pszContent = question;
    dialog.nDefaultButton = IDYES;
    return dialog;
}

bool ConfirmBox(HWND owner, const std::string& question)
{
    const std::wstring text = wideFromUtf8(question);
    const TASKDIALOGCONFIG dialog = ConfirmationDialog(owner, text.c_str());
    int answer = 0;
    if (const HRESULT result = ::TaskDialogIndirect(&dialog, &answer, nullptr, nullptr); FAILED(result))
        throw std::runtime_error("The question \"" + question + "\" could not be shown: "
            + platform::systemErrorText(static_cast<int>(result)));
    return answer == IDYES;
}

void ErrorBox(HWND owner, const std::string& message)
{
    ::MessageBoxW(owner, wideFromUtf8(window::ErrorBoxText(message)).c_str(), L"VelmorWrapper", MB_OK | MB_ICONERROR);
}

std::optional<std::string> TExecutableOpenDialog::Execute(HWND owner)
{
    // Room for any path the system can name.
    std::wstring buffer = FileName;
    buffer.resize(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"Executable Files\0*.exe\0All Files\0*.*\0";
    dialog.nFilterIndex = FilterIndex;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = L"Locate Velmor Executable";
    dialog.lpstrDefExt = L"exe";
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOTESTFILECREATE
        | OFN_ENABLESIZING | OFN_EXPLORER;
    dialog.FlagsEx = OFN_EX_NOPLACESBAR;
    if (!::GetOpenFileNameW(&dialog)) {
        // Zero is a cancel; anything else is a failure of the dialog itself.
        if (const DWORD error = ::CommDlgExtendedError())
            throw std::runtime_error("The open-file dialog failed (error " + std::to_string(error) + ")");
        return std::nullopt;
    }
    FileName = buffer.c_str();
    FilterIndex = dialog.nFilterIndex;
    return utf8FromWide(FileName);
}

bool ChooseFontBox(HWND owner, LOGFONTW& font, COLORREF& colour)
{
    LOGFONTW chosen = font;
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &chosen;
    dialog.rgbColors = colour;
    dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    if (!::ChooseFontW(&dialog)) {
        if (const DWORD error = ::CommDlgExtendedError())
            throw std::runtime_error("The font dialog failed (error " + std::to_string(error) + ")");
        return false;
    }
    font = chosen;
    colour = dialog.rgbColors;
    return true;
}

} // namespace win32app
