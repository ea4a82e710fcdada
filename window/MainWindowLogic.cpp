#include "window/MainWindowLogic.h"

#include "platform/MainThreadInvoker.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "window/CommandFailure.h"
#include "platform/ConsoleText.h"
#include "window/ProgramTexts.h"

#include <cstdio>
#include <new>
#include <string>

namespace window {

TMainWindowLogic::TMainWindowLogic(TMainWindowFrontEnd& frontEnd, const std::string& settingsPath,
    std::shared_ptr<platform::MainThreadInvoker> mainThread)
    : FrontEnd(frontEnd), MainThread(std::move(mainThread))
{
    // Told after the hand-over that met it, so that output keeps arriving under the box.
    MainThread->reportFaultsTo([this](const std::string& message) { FrontEnd.ShowErrorLater(message); });
    IniFile = std::make_unique<prefs::TSettingsFile>(settingsPath);
    if (IniFile->OpenError())
        FrontEnd.ShowError(*IniFile->OpenError());
    ApplyStoredConsoleFont();
    ReadRestartOnEnd();
    std::optional<std::string> optionsProblem;
    Options = ReadServerOptions(*IniFile, optionsProblem);
    if (optionsProblem)
        FrontEnd.ShowError(*optionsProblem);
    LogFolder = TConsoleLog::FolderBeside(settingsPath);
    KeepingLog = IniFile->ReadString(prefs::kServerSection, prefs::kKeepLogKey, "") == "1";
    FrontEnd.CheckKeepLogItem(KeepingLog);
}

TMainWindowLogic::~TMainWindowLogic()
{
    // Closing stops the server; a program ended by a signal gets here without closing, and a
    // server that cannot be killed now is told on standard error, for no window is left to say it.
    if (RestartWaiting())
        FrontEnd.CancelTimer(TTimer::Restart);
    if (Stopping())
        FrontEnd.CancelTimer(TTimer::StopCheck);
    ReplaceRun(nullptr);
    MainThread->reportFaultsTo(nullptr);
    FormDestroy();
}

void TMainWindowLogic::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        try {
            FrontEnd.ShowError(CommandFailureText(error));
        } catch (const std::bad_alloc&) {
            // The toolkit's event handling must not see it: standard error is all that is left.
            std::fprintf(stderr, "VelmorWrapper: %s (not enough memory to show it)\n", error.what());
        }
    }
}

// The window's text goes to the run's log too while there is a run.
void TMainWindowLogic::AppendText(std::string_view Utf8)
{
    if (Run)
        Run->Show(Utf8);
    else
        ShowRunText(Utf8);
}

void TMainWindowLogic::ShowRunText(std::string_view utf8)
{
    FrontEnd.AppendToConsole(utf8);
    if (!utf8.empty())
        AtLineStart = utf8.back() == '\n';
    FrontEnd.EnableItem(TMenuItem::Copy, true);
}

void TMainWindowLogic::AppendNotice(std::string_view text)
{
    std::string line = AtLineStart ? "" : platform::ConsoleLineEnd;
    line += text;
    line += platform::ConsoleLineEnd;
    AppendText(line);
}

void TMainWindowLogic::ShowErrorLater(const std::string& message)
{
    FrontEnd.ShowErrorLater(message);
}

void TMainWindowLogic::ReplaceRun(std::unique_ptr<TServerRun> next)
{
    Run = std::move(next);
}

void TMainWindowLogic::CopyItemClick()
try {
    FrontEnd.CopyConsole();
} catch (const TCopyWithoutMemory& failure) {
    FrontEnd.ShowError(CopyWithoutMemoryText(failure.Bytes));
} catch (...) {
    RethrowAsFailureOf(CopyFailedAction);
}

void TMainWindowLogic::CopyFailedForMemory(std::size_t bytes) noexcept
{
    try {
        FrontEnd.ShowErrorLater(CopyWithoutMemoryText(bytes));
    } catch (const std::exception&) {
        // Not even the box's text fits: standard error is all that is left.
        std::fputs("VelmorWrapper: not enough memory to copy the console\n", stderr);
    }
}

void TMainWindowLogic::ClearItemClick()
try {
    FrontEnd.ClearConsole();
    AtLineStart = true;
    FrontEnd.EnableItem(TMenuItem::Copy, false);
} catch (...) {
    RethrowAsFailureOf(ClearFailedAction);
}

} // namespace window
