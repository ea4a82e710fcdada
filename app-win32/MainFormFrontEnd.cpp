// What the window's logic asks of the Win32 window: its dialogs, the console, the menu items, the
// entry, the tray icon and closing.
#include "app-win32/ConsoleFontMapping.h"
#include "app-win32/MainForm.h"
#include "app-win32/CommandIds.h"
#include "app-win32/MonitorDpi.h"
#include "app-win32/OptionsDialog.h"
#include "app-win32/TranscriptClipboard.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <cstdio>
#include <stdexcept>

namespace win32app {

using platform::win32::utf8FromWide;
using platform::win32::wideFromUtf8;

// Once the session ends, nobody may be there to answer: questions are answered No, dialogs are
// cancelled without being shown, and errors go to standard error instead of a box.

window::TAnswer TMainForm::Confirm(const std::string& question)
{
    if (SessionEnds)
        return window::TAnswer::No;
    return ConfirmBox(Window, question) ? window::TAnswer::Yes : window::TAnswer::No;
}

std::optional<std::string> TMainForm::LocateFile()
{
    if (SessionEnds)
        return std::nullopt;
    return ExecutableOpenDialog.Execute(Window);
}

bool TMainForm::ChooseConsoleFont()
{
    if (SessionEnds)
        return false;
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
    if (SessionEnds) {
        std::fprintf(stderr, "VelmorWrapper: %s\n", window::ErrorBoxText(message).c_str());
        return;
    }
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

void TMainForm::StartTimer(window::TTimer timer, std::chrono::milliseconds delay, std::function<void()> due)
{
    const auto index = static_cast<std::size_t>(timer);
    // SetTimer takes at least USER_TIMER_MINIMUM and at most USER_TIMER_MAXIMUM by itself.
    if (!::SetTimer(Window, FirstTimer + index, static_cast<UINT>(delay.count()), nullptr))
        throw std::runtime_error(std::string(timer == window::TTimer::Restart ? window::RestartWaitFailedAction
                                                                              : window::StopWaitFailedAction)
            + ": " + platform::systemErrorText(platform::lastSystemError()));
    TimerDue[index] = std::move(due);
}

void TMainForm::CancelTimer(window::TTimer timer)
{
    const auto index = static_cast<std::size_t>(timer);
    // A timer that is not set has nothing to kill: that failure says nothing.
    ::KillTimer(Window, FirstTimer + index);
    TimerDue[index] = nullptr;
}

void TMainForm::ShowStopping(bool stopping)
{
    std::wstring caption = wideFromUtf8(stopping ? window::KillNowCaption : window::StopItemCaption);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_STRING;
    item.dwTypeData = caption.data();
    if (!::SetMenuItemInfoW(MainMenu, IDM_STOP, FALSE, &item))
        platform::reportSystemError("Changing the Stop item's caption", platform::lastSystemError());
}

bool TMainForm::EditOptions(window::TOptionsDialog& dialog)
{
    if (SessionEnds)
        return false;
    return OptionsDialogBox(Window, dialog);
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
    if (SessionEnds)
        return std::nullopt;
    return SaveFileBox(Window, wideFromUtf8(window::SaveConsoleTitle).c_str(), defaultName);
}

console::TranscriptSnapshot TMainForm::ConsoleSnapshot()
{
    return MainMemo->Transcript().snapshot();
}

} // namespace win32app
