#include "window/MainWindowLogic.h"

#include "platform/MainThreadInvoker.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "window/CommandFailure.h"
#include "server/VelmorController.h"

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
    LogFolder = TConsoleLog::FolderBeside(settingsPath);
    KeepingLog = IniFile->ReadString(prefs::kServerSection, prefs::kKeepLogKey, "") == "1";
    FrontEnd.CheckKeepLogItem(KeepingLog);
}

TMainWindowLogic::~TMainWindowLogic()
{
    // Closing stops the server; a program ended by a signal gets here without closing, and a
    // server that cannot be killed now is told on standard error, for no window is left to say it.
    if (RestartWaiting)
        FrontEnd.CancelRestartTimer();
    if (Controller)
        Controller->Abandon();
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

void TMainWindowLogic::AppendText(std::string_view Utf8)
{
    // Output dropped for want of memory is told where it is missing, once there is memory again.
    if (Drops.NoticeDue()) {
        ShowText(Drops.Notice());
        Drops.NoticeShown();
    }
    ShowText(Utf8);
}

// One line however many gaps, told or not; the stop or end that follows goes on without it when
// even that line finds no memory.
void TMainWindowLogic::TellDroppedTotal()
{
    if (!Drops.TotalDue())
        return;
    try {
        ShowText(Drops.Notice());
        Drops.NoticeShown();
    } catch (const std::bad_alloc&) {
    }
}

// The console's store keeps what it held when it throws; the log then never sees the text.
void TMainWindowLogic::ShowText(std::string_view Utf8)
{
    FrontEnd.AppendToConsole(Utf8);
    if (Log)
        Log->Append(Utf8);
    FrontEnd.EnableItem(TMenuItem::Copy, true);
}

namespace {

std::string copyWithoutMemoryText(std::size_t bytes)
{
    return "Not enough memory to copy the console (" + std::to_string(bytes) + " bytes).";
}

} // namespace

void TMainWindowLogic::CopyItemClick()
try {
    FrontEnd.CopyConsole();
} catch (const TCopyWithoutMemory& failure) {
    FrontEnd.ShowError(copyWithoutMemoryText(failure.Bytes));
} catch (...) {
    RethrowAsFailureOf("Cannot copy the console");
}

void TMainWindowLogic::CopyFailedForMemory(std::size_t bytes) noexcept
{
    try {
        FrontEnd.ShowErrorLater(copyWithoutMemoryText(bytes));
    } catch (const std::exception&) {
        // Not even the box's text fits: standard error is all that is left.
        std::fputs("VelmorWrapper: not enough memory to copy the console\n", stderr);
    }
}

void TMainWindowLogic::ClearItemClick()
try {
    FrontEnd.ClearConsole();
    FrontEnd.EnableItem(TMenuItem::Copy, false);
} catch (...) {
    RethrowAsFailureOf("Cannot clear the console");
}

} // namespace window
