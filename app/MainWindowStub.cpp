#include "app/VelmorApplication.h"

#include <QApplication>
#include <QMainWindow>

namespace app {

int runVelmorWrapper(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("VelmorWrapper"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("VelmorWrapper"));
    window.resize(556, 320);
    window.show();
    return application.exec();
}

} // namespace app
