// What the window's logic asks of the Win32 window: its dialogs, the console, the menu items, the
// entry, the tray icon and closing.
#include "app-win32/ConsoleFontMapping.h"
#include "app-win32/MainForm.h"
#include "app-win32/CommandIds.h"
#include "app-win32/MonitorDpi.h"
#include "app-win32/TranscriptClipboard.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <stdexcept>

namespace win32app {

using platform::win32::utf8FromWide;
using platform::win32::wideFromUtf8;

window::TAnswer TMainForm::Confirm(const std::string& question)
{
    return ConfirmBox(Window, question) ? window::TAnswer::Yes : window::TAnswer::No;
}

std::optional<std::string> TMainForm::LocateFile()
{
    return ExecutableOpenDialog.Execute(Window);
}

bool TMainForm::ChooseConsoleFont()
{
    // The dialog's heights are the system's DPI's, the view's its monitor's.
    LOGFONTW font = FontAtDpi(MainMemo->Font(), Dpi(), SystemDpi());
    COLORREF colour = MainMemo->TextColour();
    if (!ChooseFontBox(Window, font, colour))
        return false;
    MainMemo->SetFont(FontAtDpi(font, SystemDpi(), Dpi()), colour);
    return true;
}

void TMainForm::ShowError(const std::string& message)
{
    ErrorBox(Window, message);
}

void TMainForm::ShowErrorLater(const std::string& message)
{
    LaterErrors.push_back(message);
    if (!Window || !::PostMessageW(Window, ShowErrorMessage, 0, 0))
        ShowError(message);
}

void TMainForm::AppendToConsole(std::string_view utf8)
{
    MainMemo->Append(utf8);
}

void TMainForm::ClearConsole()
{
    MainMemo->Clear();
}

void TMainForm::CopyConsole()
{
    const std::size_t bytes = MainMemo->Transcript().size();
    try {
        CopyToClipboard(Window, MainMemo->Transcript());
    } catch (const std::bad_alloc&) {
        throw window::TCopyWithoutMemory(bytes);
    }
}

prefs::TConsoleFontSettings TMainForm::ConsoleFont()
{
    return SettingsFor(MainMemo->Font(), Dpi());
}

void TMainForm::SetConsoleFont(const prefs::TConsoleFontSettings& font)
{
    MainMemo->SetFont(LogFontFor(font, MainMemo->Font(), Dpi()), MainMemo->TextColour());
}

void TMainForm::EnableItem(window::TMenuItem item, bool enabled)
{
    UINT id = 0;
    switch (item) {
    case window::TMenuItem::Start:
        id = IDM_START;
        break;
    case window::TMenuItem::Stop:
        id = IDM_STOP;
        break;
    case window::TMenuItem::Copy:
        id = IDM_COPY;
        break;
    }
    ::EnableMenuItem(MainMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

std::string TMainForm::EntryText()
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(SendEdit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(SendEdit, text.data(), static_cast<int>(text.size()))));
    return utf8FromWide(text);
}

void TMainForm::SetEntryText(const std::string& text)
{
    ::SetWindowTextW(SendEdit, wideFromUtf8(text).c_str());
    // The caret behind the text, where typing goes on.
    const int length = ::GetWindowTextLengthW(SendEdit);
    ::SendMessageW(SendEdit, EM_SETSEL, static_cast<WPARAM>(length), length);
}

void TMainForm::ClearEntry()
{
    // As a replacement of the whole text, so that Undo brings the line back.
    ::SendMessageW(SendEdit, EM_SETSEL, 0, -1);
    ::SendMessageW(SendEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
}

void TMainForm::FocusEntry()
{
    ::SetFocus(SendEdit);
}

void TMainForm::ShowServerEnded(bool ended)
{
    JvTrayIcon1->SetTooltip(wideFromUtf8(ended ? window::TrayTooltipServerEnded : window::TrayTooltip));
}

void TMainForm::CloseWindow()
{
    ::SendMessageW(Window, WM_CLOSE, 0, 0);
}

std::chrono::steady_clock::time_point TMainForm::Now()
{
    return std::chrono::steady_clock::now();
}

void TMainForm::StartRestartTimer(std::chrono::milliseconds delay, std::function<void()> due)
{
    if (!::SetTimer(Window, RestartTimer, static_cast<UINT>(delay.count()), nullptr))
        throw std::runtime_error("Cannot wait to restart Velmor: " + platform::systemErrorText(platform::lastSystemError()));
    RestartDue = std::move(due);
}

void TMainForm::CancelRestartTimer()
{
    ::KillTimer(Window, RestartTimer);
    RestartDue = nullptr;
}

void TMainForm::CheckRestartItem(bool checked)
{
    ::CheckMenuItem(MainMenu, IDM_RESTART_ON_END, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void TMainForm::ShowRestarting(bool restarting)
{
    JvTrayIcon1->SetTooltip(
        wideFromUtf8(restarting ? window::TrayTooltipRestarting : window::TrayTooltipServerEnded));
}

// The log of every run and File > Save Console As.

void TMainForm::CheckKeepLogItem(bool checked)
{
    ::CheckMenuItem(MainMenu, IDM_KEEP_LOG, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

std::optional<std::string> TMainForm::ChooseSaveFile(const std::string& defaultName)
{
    return SaveFileBox(Window, wideFromUtf8(window::SaveConsoleTitle).c_str(), defaultName);
}

console::TranscriptSnapshot TMainForm::ConsoleSnapshot()
{
    return MainMemo->Transcript().snapshot();
}

} // namespace win32app
