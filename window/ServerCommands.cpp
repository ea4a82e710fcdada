// Locating, starting and stopping the server, and what happens whenever the window closes.
#include "window/MainWindowLogic.h"

#include "window/ServerFolder.h"

#include "platform/ConsoleText.h"
#include "platform/FailureReason.h"
#include "platform/Utf8Stream.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "prefs/StorableValue.h"
#include "server/VelmorController.h"
#include "window/CommandFailure.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace window {
namespace {

bool namesExistingFile(const std::string& path)
{
    if (path.empty())
        return false;
    // As UTF-8 where the system's paths are wide; as the bytes they are on Linux.
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    std::error_code unreadable;  // a path that cannot be looked at names no file the server could run
    return std::filesystem::is_regular_file(file, unreadable);
}

// A line for the console, with what is not UTF-8 in it shown as U+FFFD.
std::string consoleLine(const std::string& text)
{
    platform::TUtf8Stream stream;
    return std::string(stream.take(text + platform::ConsoleLineEnd));
}

// "Starting Velmor in <path>..." and the line end; the full path, not its folder.
std::string announcement(const char* verb, const server::TVelmorController& controller)
{
    return consoleLine(std::string(verb) + " Velmor in " + controller.ExePath + "...");
}

} // namespace

void TMainWindowLogic::StartItemClick()
{
    Restart.ForgetShortRuns();
    StartRun();
}

void TMainWindowLogic::StartRun()
try {
    std::string path = IniFile->ReadString(prefs::kServerSection, prefs::kExePathKey, "");
    while (!namesExistingFile(path)) {
        std::optional<std::string> chosen = LocateServer();
        if (!chosen)
            return;
        if (namesExistingFile(*chosen)) {
            IniFile->WriteString(prefs::kServerSection, prefs::kExePathKey, *chosen);
            IniFile->UpdateFile();
            path = IniFile->ReadString(prefs::kServerSection, prefs::kExePathKey, "");
        }
    }

    Controller = server::TVelmorController::Create(path, WorkingDirectoryOf(path), MainThread);
    // Connected before the start, so that no output of the new run arrives unconnected.
    Controller->OnOutput = [this](server::TVelmorController&, const std::string& text) { ShowServerText(text, false); };
    Controller->OnError = [this](server::TVelmorController&, const std::string& text) { ShowServerText(text, true); };
    Controller->OnOutputDropped = [this](server::TVelmorController&, std::size_t bytes) { Drops.Dropped(bytes); };
    // The box opens after the hand-over, not inside it, so output keeps arriving under it.
    Controller->OnInputStalled = [this](server::TVelmorController&, std::size_t waiting) {
        FrontEnd.ShowErrorLater(
            "The server is not reading its input: " + std::to_string(waiting) + " bytes are waiting.");
    };
    Controller->OnInputFailed = [this](server::TVelmorController&, const std::string& message) {
        FrontEnd.ShowErrorLater(message);
    };
    Controller->OnServerEnded = [this](server::TVelmorController&, const platform::ProcessEnd& end) { ServerEnded(end); };
    FrontEnd.ShowServerEnded(false);
    ServerText.Reset();
    Drops.Reset();
    StartLog();
    StartServer();
    Restart.RunStarted(FrontEnd.Now());
    FrontEnd.EnableItem(TMenuItem::Start, false);
    FrontEnd.EnableItem(TMenuItem::Stop, true);
} catch (...) {
    RethrowAsFailureOf("Cannot start Velmor");
}

// Memory running short drops the chunk, never the hand-over: the pump goes on draining the pipes.
void TMainWindowLogic::ShowServerText(const std::string& Bytes, bool Error)
try {
    const std::string_view text = Error ? ServerText.Error(Bytes) : ServerText.Output(Bytes);
    if (Error)
        AppendText(TServerConsoleText::kErrorMark);
    AppendText(text);
} catch (const std::bad_alloc&) {
    Drops.Dropped(Bytes.size());
}

void TMainWindowLogic::StartServer()
{
    if (!Controller)
        return;
    AppendText(announcement("Starting", *Controller));
    try {
        Controller->Start();
    } catch (const std::exception& failure) {
        // Whatever stopped the start (memory, threads, descriptors) is told as a failed launch.
        if (platform::namesWhatFailed(failure))
            throw;
        throw platform::LaunchError(Controller->ExePath, failure);
    }
}

void TMainWindowLogic::VelmorLocationItemClick()
try {
    std::optional<std::string> chosen = LocateServer();
    if (!chosen)
        return;
    IniFile->WriteString(prefs::kServerSection, prefs::kExePathKey, *chosen);
    IniFile->UpdateFile();
} catch (...) {
    RethrowAsFailureOf("Cannot change the server's location");
}

std::optional<std::string> TMainWindowLogic::LocateServer()
{
    for (;;) {
        std::optional<std::string> chosen = FrontEnd.LocateFile();
        if (!chosen || prefs::IsStorableValue(*chosen))
            return chosen;
        // Stored, it would come back as another path, or spill into further lines of the file.
        FrontEnd.ShowError("The settings file cannot hold the path \"" + *chosen
            + "\": a path must not hold a line break, nor end in a blank or a control character. "
              "Choose another file");
    }
}

void TMainWindowLogic::StopItemClick()
{
    // No server runs during a restart's wait: there is nothing to ask about.
    if (RestartWaiting)
        return CancelRestart();
    if (FrontEnd.Confirm("Are you sure you want to shut down Velmor?") != TAnswer::Yes)
        return;
    StopServer();
    FrontEnd.EnableItem(TMenuItem::Start, true);
    FrontEnd.EnableItem(TMenuItem::Stop, false);
}

// A server that cannot be stopped throws before "Done.", leaving the run and the menu as they are.
void TMainWindowLogic::StopServer()
{
    if (!Controller)
        return;
    TellDroppedTotal();
    AppendText(announcement("Stopping", *Controller));
    Controller->Stop();
    AppendText(consoleLine("Done."));
}

// The run stays as it is: Stop still asks, reaps the server and writes its lines.
void TMainWindowLogic::ServerEnded(const platform::ProcessEnd& End)
{
    const std::string how = End.killedBySignal() ? "killed by signal " + End.signalName
                                                 : "exit code " + std::to_string(End.exitCode);
    TellDroppedTotal();
    AppendText(consoleLine("Velmor ended by itself (" + how + ")."));
    FrontEnd.ShowServerEnded(true);
    RestartAfterEnd();
}

void TMainWindowLogic::ExitItemClick()
{
    FrontEnd.CloseWindow();
}

bool TMainWindowLogic::FormCloseQuery()
try {
    if (Controller && Controller->IsRunning() && !RestartWaiting)
        return FrontEnd.Confirm("Do you want to exit and shut down Velmor?") == TAnswer::Yes;
    return true;
} catch (...) {
    RethrowAsFailureOf("Cannot close the window");
}

void TMainWindowLogic::FormClose()
{
    if (RestartWaiting) {
        RestartWaiting = false;
        FrontEnd.CancelRestartTimer();
    }
    StopServer();
}

bool TMainWindowLogic::TryClose()
{
    bool closing = false;
    Guarded([this, &closing] {
        if (FormCloseQuery()) {
            FormClose();
            closing = true;
        }
    });
    return closing;
}

void TMainWindowLogic::FormDestroy()
{
    Guarded([this] {
        try {
            IniFile->UpdateFile();
        } catch (...) {
            RethrowAsFailureOf("Cannot save the settings");
        }
    });
}

} // namespace window
