#pragma once

#include "app/Dialogs.h"

#include <QApplication>

namespace app {

// The application object. An exception that escapes the handling of an event reaches the
// standard error box here, and the program carries on.
class TVelmorApplication : public QApplication {
public:
    TVelmorApplication(int& argc, char** argv, TDialogs& dialogs);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    TDialogs& Dialogs;
};

// Sets up the application object and the main window, runs the event loop and returns the exit code.
// What stops the start-up is told in the error box ("Cannot start VelmorWrapper: <reason>"), and
// the exit code is 1 then.
int runVelmorWrapper(int argc, char* argv[]);
// The same with the dialogs a test answers.
int runVelmorWrapper(int argc, char* argv[], TDialogs& shownDialogs);

} // namespace app
