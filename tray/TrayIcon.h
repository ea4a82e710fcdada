#pragma once

#include "window/ProgramTexts.h"
#include "window/TrayHiding.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>

#include <functional>

class QWidget;

namespace tray {

// The program's icon in the notification area and the window's way into it and back.
// Minimizing the window hides it together with its task bar entry, and a left double
// click on the icon brings it back. Without a system tray the window minimizes as usual,
// since hiding it would leave no way back.
class TTrayIcon : public QObject {
    Q_OBJECT

public:
    using TrayAvailability = std::function<bool()>;

    static inline const QString Hint = QString::fromUtf8(window::TrayTooltip);
    static inline const QString ServerEndedHint = QString::fromUtf8(window::TrayTooltipServerEnded);
    static inline const QString RestartingHint = QString::fromUtf8(window::TrayTooltipRestarting);

    // The icon shows from here until destruction; the object becomes a child of the window.
    TTrayIcon(QWidget* window, const QIcon& icon,
              TrayAvailability trayAvailable = &QSystemTrayIcon::isSystemTrayAvailable);

    QSystemTrayIcon& systemTrayIcon() { return Icon; }
    bool isWindowInTray() const { return Hiding.WindowInTray(); }

    // The tooltip tells an operator away from the window that the server has ended by itself.
    void showServerEnded(bool ended) { Icon.setToolTip(ended ? ServerEndedHint : Hint); }
    // While a restart waits; after it, the server's end shows again until the next start.
    void showRestarting(bool restarting) { Icon.setToolTip(restarting ? RestartingHint : ServerEndedHint); }

    // Brings the window to the front when another copy of the program asks: out of the tray as a
    // double click on the icon brings it, or else out of its minimized state, raised and active.
    void bringWindowToFront();

    // A tray that goes away while the window is hidden in it would strand the window: it is
    // brought back minimized then. Runs on a slow timer while the window is in the tray.
    void recheckTray();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
    void hideWindowIfMinimized();
    void restoreWindow();
    void showInFront();

    QPointer<QWidget> Window;
    QSystemTrayIcon Icon;
    TrayAvailability TrayAvailable;
    QTimer TrayWatch;
    QPointer<QWidget> FocusToRestore;
    window::TTrayHiding Hiding;
};

} // namespace tray
