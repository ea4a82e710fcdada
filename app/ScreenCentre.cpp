#include "app/ScreenCentre.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace app {

void centreOnScreen(QWidget& window)
{
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active != nullptr ? active->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window.move(frame.topLeft());
}

} // namespace app
