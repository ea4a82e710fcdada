#include "app-win32/Dialogs.h"

#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/FontDialogChoice.h"
#include "window/ProgramTexts.h"

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <array>
#include <initializer_list>
#include <stdexcept>

namespace win32app {

using platform::win32::utf8FromWide;
using platform::win32::wideFromUtf8;

namespace {

struct TFileType {
    const char* Name;
    const wchar_t* Pattern;
};

// A file dialog's list of file types: each name and its pattern ended by a null; the string's own
// null after the last ends the list.
std::wstring fileTypeList(std::initializer_list<TFileType> types)
{
    std::wstring list;
    for (const TFileType& type : types) {
        list += wideFromUtf8(type.Name);
        list += L'\0';
        list += type.Pattern;
        list += L'\0';
    }
    return list;
}

} // namespace

TASKDIALOGCONFIG ConfirmationDialog(HWND owner, const wchar_t* question)
{
    // A task dialog rather than a message box: a box with Yes and No alone can be neither
    // escaped nor closed, where this question takes Escape and its close box (IDCANCEL) as No.
    TASKDIALOGCONFIG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.hwndParent = owner;
    dialog.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_USE_HICON_MAIN;
    dialog.dwCommonButtons = TDCBF_YES_BUTTON | TDCBF_NO_BUTTON;
    static const std::wstring title = wideFromUtf8(window::ConfirmTitle);
    dialog.pszWindowTitle = title.c_str();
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
    ::MessageBoxW(owner, wideFromUtf8(window::ErrorBoxText(message)).c_str(), wideFromUtf8(window::ProgramName).c_str(),
        MB_OK | MB_ICONERROR);
}

std::optional<std::string> TExecutableOpenDialog::Execute(HWND owner)
{
    // Room for any path the system can name.
    std::wstring buffer = FileName;
    buffer.resize(32768, L'\0');
    const std::wstring fileTypes =
        fileTypeList({{window::ExecutableFilesFilterName, L"*.exe"}, {window::AllFilesFilterName, L"*.*"}});
    const std::wstring title = wideFromUtf8(window::LocateExecutableTitle);
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = fileTypes.c_str();
    dialog.nFilterIndex = FilterIndex;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = title.c_str();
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

std::optional<std::string> SaveFileBox(HWND owner, const wchar_t* title, const std::string& defaultName)
{
    std::wstring buffer = wideFromUtf8(defaultName);
    buffer.resize(32768, L'\0');
    const std::wstring fileTypes = fileTypeList({{window::LogFilesFilterName, L"*.log"},
        {window::TextFilesFilterName, L"*.txt"}, {window::AllFilesFilterName, L"*.*"}});
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = fileTypes.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = L"log";
    dialog.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOTESTFILECREATE
        | OFN_ENABLESIZING | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&dialog)) {
        // Zero is a cancel; anything else is a failure of the dialog itself.
        if (const DWORD error = ::CommDlgExtendedError())
            throw std::runtime_error("The save dialog failed (error " + std::to_string(error) + ")");
        return std::nullopt;
    }
    return utf8FromWide(buffer.c_str());
}

namespace {

// What the font dialog's controls show of the font: face, style, size, script and the two
// effects. The colour is not among them: it is taken whether the font changed or not.
using FontControlsShown = std::array<std::wstring, 6>;

FontControlsShown fontControlsShown(HWND dialog)
{
    auto text = [dialog](int id) {
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(::GetDlgItem(dialog, id))) + 1, L'\0');
        text.resize(static_cast<std::size_t>(::GetDlgItemTextW(dialog, id, text.data(), static_cast<int>(text.size()))));
        return text;
    };
    auto checked = [dialog](int id) { return std::to_wstring(::IsDlgButtonChecked(dialog, id)); };
    return {text(cmb1), text(cmb2), text(cmb3), text(cmb5), checked(chx1), checked(chx2)};
}

struct FontDialogWatch {
    FontControlsShown Opened;
    FontControlsShown Accepted;
};

constexpr wchar_t FontDialogWatchProperty[] = L"VelmorFontDialogWatch";

// Notes what the dialog shows when it opens and when OK is pressed; the dialog does the rest.
UINT_PTR CALLBACK fontDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* watch = reinterpret_cast<FontDialogWatch*>(reinterpret_cast<CHOOSEFONTW*>(lParam)->lCustData);
        if (!::SetPropW(dialog, FontDialogWatchProperty, watch))
            platform::reportSystemError("Watching the font dialog", platform::lastSystemError());
        watch->Opened = fontControlsShown(dialog);
        return TRUE;
    }
    auto* watch = static_cast<FontDialogWatch*>(::GetPropW(dialog, FontDialogWatchProperty));
    if (!watch)
        return 0;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        watch->Accepted = fontControlsShown(dialog);
    else if (message == WM_DESTROY)
        ::RemovePropW(dialog, FontDialogWatchProperty);
    return 0;
}

} // namespace

bool ChooseFontBox(HWND owner, LOGFONTW& font, COLORREF& colour)
{
    LOGFONTW chosen = font;
    FontDialogWatch watch;
    CHOOSEFONTW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpLogFont = &chosen;
    dialog.rgbColors = colour;
    dialog.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_ENABLEHOOK;
    dialog.lCustData = reinterpret_cast<LPARAM>(&watch);
    dialog.lpfnHook = fontDialogHook;
    if (!::ChooseFontW(&dialog)) {
        if (const DWORD error = ::CommDlgExtendedError())
            throw std::runtime_error("The font dialog failed (error " + std::to_string(error) + ")");
        return false;
    }
    font = window::FontAfterDialog(font, chosen, watch.Opened, watch.Accepted);
    colour = dialog.rgbColors;
    return true;
}

} // namespace win32app
