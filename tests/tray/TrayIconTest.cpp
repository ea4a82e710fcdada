#include "tray/TrayIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QIcon testIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::darkGreen);
    return QIcon(pixmap);
}

class TrayIconTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(entry);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        entry->setFocus();
    }

    // As on a desktop, the minimized window loses the activation to another one.
    void minimize()
    {
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        elsewhere.show();
        elsewhere.activateWindow();
        QCoreApplication::processEvents();
    }

    void activateIcon(QSystemTrayIcon::ActivationReason reason)
    {
        emit trayIcon->systemTrayIcon().activated(reason);
        QCoreApplication::processEvents();
    }

    QWidget elsewhere;
    QWidget window;
    QLineEdit* entry = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("&Send"), &window);
    bool trayAvailable = true;
    const QIcon icon = testIcon();
    tray::TTrayIcon* trayIcon = new tray::TTrayIcon(&window, icon, [this] { return trayAvailable; });
};

TEST_F(TrayIconTest, ShowsTheGivenIconWithItsHintAndNoMenu)
{
    QSystemTrayIcon& systemIcon = trayIcon->systemTrayIcon();
    EXPECT_TRUE(systemIcon.isVisible());
    EXPECT_EQ(systemIcon.toolTip(), QStringLiteral("Velmor Wrapper"));
    EXPECT_EQ(systemIcon.contextMenu(), nullptr);
    EXPECT_EQ(systemIcon.icon().cacheKey(), icon.cacheKey());
}

TEST_F(TrayIconTest, MinimizingHidesTheWindowIntoTheTray)
{
    minimize();
    EXPECT_TRUE(window.isHidden());
    EXPECT_TRUE(trayIcon->isWindowInTray());
    EXPECT_TRUE(trayIcon->systemTrayIcon().isVisible());
}

TEST_F(TrayIconTest, WithoutATrayMinimizingIsAnOrdinaryMinimize)
{
    trayAvailable = false;
    minimize();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(trayIcon->isWindowInTray());

    // A tray that appears later takes effect from the next minimize on.
    window.showNormal();
    trayAvailable = true;
    minimize();
    EXPECT_TRUE(window.isHidden());
}

TEST_F(TrayIconTest, DoubleClickBringsTheWindowBackWithItsFocus)
{
    for (const Qt::WindowState before : {Qt::WindowNoState, Qt::WindowMaximized}) {
        SCOPED_TRACE(before == Qt::WindowMaximized ? "maximized before" : "normal before");
        window.setWindowState(before);
        button->setFocus();
        minimize();
        ASSERT_TRUE(window.isHidden());

        activateIcon(QSystemTrayIcon::DoubleClick);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_EQ(window.windowState() & Qt::WindowMaximized, before & Qt::WindowMaximized);
        EXPECT_FALSE(trayIcon->isWindowInTray());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
}

TEST_F(TrayIconTest, OtherActionsOnTheIconLeaveTheWindowHidden)
{
    minimize();
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick,
                              QSystemTrayIcon::Unknown}) {
        SCOPED_TRACE(reason);
        activateIcon(reason);
        EXPECT_TRUE(window.isHidden());
        EXPECT_TRUE(trayIcon->isWindowInTray());
    }
}

TEST_F(TrayIconTest, DoubleClickWhileTheWindowIsShownDoesNothing)
{
    activateIcon(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowState() & ~Qt::WindowActive, Qt::WindowNoState);

    // Minimized on the task bar for want of a tray still counts as shown.
    trayAvailable = false;
    minimize();
    trayAvailable = true;
    activateIcon(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(TrayIconTest, ATrayThatGoesAwayGivesTheWindowBackMinimized)
{
    minimize();
    ASSERT_TRUE(window.isHidden());

    trayIcon->recheckTray();
    EXPECT_TRUE(window.isHidden()) << "the tray is still there";

    trayAvailable = false;
    trayIcon->recheckTray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());
    EXPECT_FALSE(trayIcon->isWindowInTray());
}

// Another copy of the program asks the window to the front, wherever it is: in the tray, minimized
// on the task bar for want of a tray, or shown behind another window.
TEST_F(TrayIconTest, BringingToTheFrontWorksFromTheTrayTheTaskBarAndBehindAnotherWindow)
{
    struct Place {
        const char* name;
        bool tray;
        bool minimized;
    };
    for (const Place place : {Place{"in the tray", true, true}, Place{"minimized without a tray", false, true},
             Place{"behind another window", true, false}}) {
        SCOPED_TRACE(place.name);
        trayAvailable = place.tray;
        button->setFocus();
        if (place.minimized) {
            minimize();
        } else {
            elsewhere.show();
            elsewhere.activateWindow();
            ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &elsewhere; }));
        }
        ASSERT_EQ(window.isHidden(), place.tray && place.minimized);

        trayIcon->bringWindowToFront();
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isMinimized());
        EXPECT_FALSE(trayIcon->isWindowInTray());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
        EXPECT_EQ(QApplication::focusWidget(), button);
    }
}

} // namespace
