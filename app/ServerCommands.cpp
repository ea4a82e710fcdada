// Locating, starting and stopping the server, and what happens whenever the window closes.
#include "app/ExecutableOpenDialog.h"
#include "app/MainForm.h"
#include "app/QtMainThreadInvoker.h"
#include "platform/ConsoleText.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "prefs/StorableValue.h"
#include "server/VelmorController.h"
#include "tray/TrayIcon.h"

#include <QFileInfo>

namespace app {
namespace {

const QString ConsoleLineEnd = QString::fromLatin1(platform::ConsoleLineEnd);

bool namesExistingFile(const std::string& path)
{
    return !path.empty() && QFileInfo(QString::fromLocal8Bit(path)).isFile();
}

// Everything up to and including the last separator; empty when there is none.
std::string folderOf(const std::string& path)
{
    const auto separator = path.find_last_of('/');
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// "Starting Velmor in <path>..." and the line end; the full path, not its folder.
QString announcement(const char* verb, const server::TVelmorController& controller)
{
    return QLatin1String(verb) + QStringLiteral(" Velmor in ") + QString::fromLocal8Bit(controller.ExePath)
        + QStringLiteral("...") + ConsoleLineEnd;
}

} // namespace

void TMainForm::StartItemClick()
{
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

    Controller = server::TVelmorController::Create(path, folderOf(path), MainThread);
    // Connected before the start, so that no output of the new run arrives unconnected.
    Controller->OnOutput = [this](server::TVelmorController&, const std::string& text) { ServerOutput(text); };
    Controller->OnError = [this](server::TVelmorController&, const std::string& text) { ServerError(text); };
    // The box opens from the event loop, not inside the hand-over, so output keeps arriving under it.
    Controller->OnInputStalled = [this](server::TVelmorController&, std::size_t waiting) {
        const QString message = QStringLiteral("The server is not reading its input: %1 bytes are waiting.").arg(waiting);
        QMetaObject::invokeMethod(this, [this, message] { Dialogs.ShowError(this, message); }, Qt::QueuedConnection);
    };
    Controller->OnServerEnded = [this](server::TVelmorController&, const platform::ProcessEnd& end) { ServerEnded(end); };
    JvTrayIcon1->showServerEnded(false);
    OutputText = {};
    ErrorText = {};
    StartServer();
    StartItem->setEnabled(false);
    StopItem->setEnabled(true);
}

void TMainForm::StartServer()
{
    if (!Controller)
        return;
    AppendText(announcement("Starting", *Controller));
    Controller->Start();
}

void TMainForm::VelmorLocationItemClick()
{
    std::optional<std::string> chosen = LocateServer();
    if (!chosen)
        return;
    IniFile->WriteString(prefs::kServerSection, prefs::kExePathKey, *chosen);
    IniFile->UpdateFile();
}

std::optional<std::string> TMainForm::LocateServer()
{
    for (;;) {
        std::optional<QString> chosen = Dialogs.LocateFile(*ExecutableOpenDialog);
        if (!chosen)
            return std::nullopt;
        std::string path = chosen->toLocal8Bit().toStdString();
        if (prefs::IsStorableValue(path))
            return path;
        // Stored, it would come back as another path, or spill into further lines of the file.
        Dialogs.ShowError(this, QStringLiteral("The settings file cannot hold the path \"%1\": a path must not "
                                               "hold a line break, nor end in a blank or a control character. "
                                               "Choose another file")
                                    .arg(*chosen));
    }
}

void TMainForm::StopItemClick()
{
    if (!Dialogs.Confirm(this, QStringLiteral("Are you sure you want to shut down Velmor?")))
        return;
    StopServer();
    StartItem->setEnabled(true);
    StopItem->setEnabled(false);
}

void TMainForm::StopServer()
{
    if (!Controller)
        return;
    AppendText(announcement("Stopping", *Controller));
    Controller->Stop();
    AppendText(QStringLiteral("Done.") + ConsoleLineEnd);
}

// The run stays as it is: Stop still asks, reaps the server and writes its lines.
void TMainForm::ServerEnded(const platform::ProcessEnd& End)
{
    const QString how = End.killedBySignal()
        ? QStringLiteral("killed by signal ") + QString::fromLatin1(End.signalName)
        : QStringLiteral("exit code %1").arg(End.exitCode);
    AppendText(QStringLiteral("Velmor ended by itself (") + how + QStringLiteral(").") + ConsoleLineEnd);
    JvTrayIcon1->showServerEnded(true);
}

void TMainForm::ExitItemClick()
{
    close();
}

bool TMainForm::FormCloseQuery()
{
    if (Controller && Controller->IsRunning())
        return Dialogs.Confirm(this, QStringLiteral("Do you want to exit and shut down Velmor?"));
    return true;
}

void TMainForm::FormClose()
{
    StopServer();
}

void TMainForm::FormDestroy()
{
    Guarded([this] { IniFile->UpdateFile(); });
}

} // namespace app
