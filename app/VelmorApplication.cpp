#include "app/VelmorApplication.h"

#include "app/MainForm.h"
#include "platform/TerminationSignals.h"
#include "prefs/SettingsPath.h"

#include <QSocketNotifier>

#include <csignal>

namespace app {

TVelmorApplication::TVelmorApplication(int& argc, char** argv, TDialogs& dialogs)
    : QApplication(argc, argv)
    , Dialogs(dialogs)
{
    setApplicationName(QStringLiteral("VelmorWrapper"));
}

bool TVelmorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Dialogs.ShowError(activeWindow(), QString::fromLocal8Bit(error.what()));
    }
    return false;
}

int runVelmorWrapper(int argc, char* argv[])
{
    // Writing to a server that has gone must give an error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    TQtDialogs dialogs;
    TVelmorApplication application(argc, argv, dialogs);
    // A termination request (logout, kill) ends the program in order: the window goes, which
    // stops the server and saves the settings.
    QSocketNotifier terminationRequest(platform::watchTerminationSignals(), QSocketNotifier::Read);
    QObject::connect(&terminationRequest, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    TMainForm window(prefs::SettingsFilePath(), dialogs);
    window.show();
    return application.exec();
}

} // namespace app
