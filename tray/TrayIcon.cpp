#include "tray/TrayIcon.h"

#include <QEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <utility>

namespace tray {

namespace {
constexpr int TrayWatchIntervalMs = 2000;
}

TTrayIcon::TTrayIcon(QWidget* window, const QIcon& icon, TrayAvailability trayAvailable)
    : QObject(window), Window(window), Icon(icon), TrayAvailable(std::move(trayAvailable))
{
    Icon.setToolTip(Hint);
    connect(&Icon, &QSystemTrayIcon::activated, this, &TTrayIcon::iconActivated);
    // Shown even without a tray: Qt puts the icon in place once a tray appears.
    Icon.show();

    TrayWatch.setInterval(TrayWatchIntervalMs);
    connect(&TrayWatch, &QTimer::timeout, this, &TTrayIcon::recheckTray);

    window->installEventFilter(this);
}

bool TTrayIcon::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Window && event->type() == QEvent::WindowStateChange) {
        const auto oldState = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (!(oldState & Qt::WindowMinimized) && Window->isMinimized()) {
            // Hidden once the state change has been dealt with, not in the middle of it.
            QMetaObject::invokeMethod(this, &TTrayIcon::hideWindowIfMinimized, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void TTrayIcon::hideWindowIfMinimized()
{
    if (!Window || !Window->isVisible() || !Window->isMinimized() || !Hiding.Minimized(TrayAvailable()))
        return;
    FocusToRestore = Window->focusWidget();
    Window->hide();
    TrayWatch.start();
}

void TTrayIcon::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::DoubleClick && Hiding.IconDoubleClicked())
        restoreWindow();
}

void TTrayIcon::bringWindowToFront()
{
    if (Hiding.WindowInTray()) {
        iconActivated(QSystemTrayIcon::DoubleClick);
        return;
    }
    if (Window)
        showInFront();
}

void TTrayIcon::restoreWindow()
{
    TrayWatch.stop();
    if (!Window)
        return;
    showInFront();
    if (FocusToRestore && FocusToRestore->window() == Window)
        FocusToRestore->setFocus(Qt::ActiveWindowFocusReason);
}

void TTrayIcon::showInFront()
{
    // The state must lose its minimized flag before showing, or the window maps iconified.
    Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
    Window->show();
    Window->raise();
    Window->activateWindow();
}

void TTrayIcon::recheckTray()
{
    if (!Hiding.TrayChecked(TrayAvailable()))
        return;
    TrayWatch.stop();
    if (Window)
        Window->showMinimized();
}

} // namespace tray
