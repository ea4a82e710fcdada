#include "app/VelmorApplication.h"

#include "app/FirstCopy.h"
#include "app/MainForm.h"
#include "platform/TerminationSignals.h"
#include "platform/UsableMemory.h"
#include "prefs/SettingsLock.h"
#include "prefs/SettingsPath.h"
#include "tray/TrayIcon.h"
#include "window/CommandFailure.h"
#include "window/ProgramTexts.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace app {
namespace {

// Once a termination signal has come, nobody may be there to answer: questions are answered No
// and dialogs cancelled without being shown, and errors go to standard error instead of a box.
class TEndingDialogs : public TDialogs {
public:
    explicit TEndingDialogs(TDialogs& shown) : Shown(shown) {}

    bool Ending = false;

    bool Confirm(QWidget* parent, const QString& question) override
    {
        return !Ending && Shown.Confirm(parent, question);
    }
    std::optional<QString> LocateFile(QFileDialog& dialog) override
    {
        return Ending ? std::nullopt : Shown.LocateFile(dialog);
    }
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& current) override
    {
        return Ending ? std::nullopt : Shown.ChooseFont(parent, current);
    }
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& defaultName) override
    {
        return Ending ? std::nullopt : Shown.ChooseSaveFile(parent, defaultName);
    }
    bool EditOptions(QWidget* parent, window::TOptionsDialog& dialog) override
    {
        return !Ending && Shown.EditOptions(parent, dialog);
    }
    void ShowError(QWidget* parent, const QString& message) override
    {
        if (!Ending)
            return Shown.ShowError(parent, message);
        std::fprintf(stderr, "%s: %s\n", window::ProgramName, ErrorBoxText(message).toLocal8Bit().constData());
    }

private:
    TDialogs& Shown;
};

} // namespace

TVelmorApplication::TVelmorApplication(int& argc, char** argv, TDialogs& dialogs)
    : QApplication(argc, argv)
    , Dialogs(dialogs)
{
    setApplicationName(QString::fromUtf8(window::ProgramName));
}

bool TVelmorApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Dialogs.ShowError(activeWindow(), QString::fromLocal8Bit(window::CommandFailureText(error)));
    }
    return false;
}

int runVelmorWrapper(int argc, char* argv[])
{
    TQtDialogs shownDialogs;
    return runVelmorWrapper(argc, argv, shownDialogs);
}

int runVelmorWrapper(int argc, char* argv[], TDialogs& shownDialogs)
{
    // Writing to a server that has gone must give an error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    platform::shareHeapsAmongThreads();
    TEndingDialogs dialogs(shownDialogs);
    TVelmorApplication application(argc, argv, dialogs);
    std::optional<QSocketNotifier> terminationRequest;
    // Held until the window has gone and saved the settings.
    prefs::TSettingsLock settingsLock;
    std::optional<TFirstCopyListener> laterCopies;
    std::optional<TMainForm> form;
    try {
        // A termination request (logout, kill) ends the program in order, whatever is on screen:
        // the server's stop runs first, without a question and within its wait, as output keeps
        // arriving; then every event loop ends, a modal box's included, and the window goes,
        // which ends what is left of the server and saves the settings. A second request ends the
        // wait. This also works before the main loop runs (a box shown at start-up) and after it
        // has ended (a box shown while the window goes).
        terminationRequest.emplace(platform::watchTerminationSignals(), QSocketNotifier::Read);
        QObject::connect(&*terminationRequest, &QSocketNotifier::activated, &application, [&dialogs, &form] {
            if (!platform::takeTerminationRequests())
                return;
            const auto end = [&dialogs] {
                dialogs.Ending = true;
                QCoreApplication::exit(0);
            };
            if (form && form->Logic && !dialogs.Ending)
                form->Logic->SessionEnding(end);
            else
                end();
        });
        const std::string settingsPath = prefs::SettingsFilePath();
        // One copy for each settings file: a later one brings the first to the front and ends, with
        // exit code 0 once the first has answered.
        const QString firstCopyName = QString::fromStdString(prefs::FirstCopyName(settingsPath));
        settingsLock = prefs::LockSettingsFile(settingsPath,
            [&firstCopyName](std::chrono::milliseconds wait) { return AskFirstCopyToFront(firstCopyName, wait); });
        if (!settingsLock.Runs())
            return settingsLock.Outcome == prefs::TSettingsLock::TOutcome::HandedOver ? 0 : 1;
        if (settingsLock.Outcome == prefs::TSettingsLock::TOutcome::First) {
            laterCopies.emplace(firstCopyName, [&form] {
                if (form) {
                    form->JvTrayIcon1->bringWindowToFront();
                } else if (QWidget* box = QApplication::activeModalWidget()) {
                    // A box of the start-up, before the window is there.
                    box->raise();
                    box->activateWindow();
                }
            });
        }
        form.emplace(settingsPath, dialogs);
    } catch (const std::exception& error) {
        // Without its window, or without ending in order, the program cannot run at all.
        dialogs.ShowError(nullptr, QString::fromLocal8Bit(window::FailureText(window::StartupFailureAction, error)));
        return 1;
    }
    if (dialogs.Ending)
        return 0;
    form->show();
    return application.exec();
}

} // namespace app
