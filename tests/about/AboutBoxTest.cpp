#include "app/AboutBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using app::TAboutBox;

QLabel* label(QWidget* box, const char* name)
{
    return box->findChild<QLabel*>(QString::fromLatin1(name));
}

QPushButton* okButton(QWidget* box)
{
    return box->findChild<QPushButton*>(QStringLiteral("OKButton"));
}

int aboutBoxesAlive()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<TAboutBox*>(widget) != nullptr;
    return count;
}

// Runs ShowAboutBox and hands the open box to `operate` from inside the modal showing.
// A box still open after `operate` is closed, so a failing case cannot hang the run.
void whileShowing(const std::function<void(TAboutBox*)>& operate)
{
    bool operated = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TAboutBox*>(QApplication::activeModalWidget());
        operated = true;
        if (box == nullptr) {
            ADD_FAILURE() << "no modal About box";
            return;
        }
        operate(box);
        if (box->isVisible())
            box->done(QDialog::Rejected);
    });
    TAboutBox::ShowAboutBox();
    EXPECT_TRUE(operated);
}

TEST(AboutBox, IsAFixedDialogLaidOutAsDesigned)
{
    TAboutBox box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.size(), QSize(298, 213));
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(box.font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(box.font().pointSize(), 8);

    struct Placement {
        const char* name;
        const char* parent;
        QRect geometry;
    };
    const Placement placements[] = {
        {"Panel1", "AboutBox", {8, 8, 281, 161}},
        {"ProgramIcon", "Panel1", {8, 8, 65, 57}},
        {"OKButton", "AboutBox", {111, 180, 75, 25}},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        auto* widget = box.findChild<QWidget*>(QString::fromLatin1(p.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(p.parent));
        EXPECT_EQ(widget->geometry(), p.geometry);
    }

    auto* panel = box.findChild<QFrame*>(QStringLiteral("Panel1"));
    EXPECT_EQ(panel->frameShape(), QFrame::Box);
    EXPECT_EQ(panel->frameShadow(), QFrame::Sunken);

    QLabel* icon = label(&box, "ProgramIcon");
    EXPECT_TRUE(icon->hasScaledContents());
    EXPECT_EQ(icon->pixmap().size(), QSize(32, 32));

    QPushButton* ok = okButton(&box);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
}

TEST(AboutBox, ShowsTheProgramNameNoVersionAndTwoLineNotices)
{
    TAboutBox box;
    QLabel* name = label(&box, "ProductName");
    EXPECT_EQ(name->text(), QStringLiteral("VelmorWrapper"));
    EXPECT_EQ(name->pos(), QPoint(88, 16));
    EXPECT_EQ(name->size(), name->sizeHint());

    QLabel* version = label(&box, "Version");
    EXPECT_EQ(version->text(), QStringLiteral(" "));
    EXPECT_EQ(version->pos(), QPoint(88, 40));

    struct Notice {
        const char* name;
        QPoint position;
        int width;
        const char* mentions;
    };
    const Notice notices[] = {
        {"Copyright", {8, 80}, 207, "VelmorWrapper"},
        {"Comments", {8, 114}, 260, "Velmor project"},
    };
    for (const Notice& n : notices) {
        SCOPED_TRACE(n.name);
        QLabel* notice = label(&box, n.name);
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->text().contains(QString::fromLatin1(n.mentions)));
        EXPECT_TRUE(notice->wordWrap());
        EXPECT_EQ(notice->geometry(), QRect(n.position, QSize(n.width, 2 * notice->fontMetrics().lineSpacing())));
        EXPECT_LE(notice->heightForWidth(n.width), notice->height()) << "the text needs more than two lines";
        EXPECT_GT(notice->heightForWidth(n.width), notice->fontMetrics().lineSpacing()) << "meant to fill two lines";
    }
}

TEST(AboutBox, OpensInTheCentreOfTheScreen)
{
    whileShowing([](TAboutBox* box) {
        const QPoint screenCentre = box->screen()->geometry().center();
        EXPECT_LE((box->frameGeometry().center() - screenCentre).manhattanLength(), 1);
    });
}

TEST(AboutBox, OkEnterAndTheCloseBoxCloseItButEscapeDoesNot)
{
    struct Case {
        const char* action;
        std::function<void(TAboutBox*)> act;
        bool closes;
    };
    const Case cases[] = {
        {"Escape", [](TAboutBox* box) { QTest::keyClick(okButton(box), Qt::Key_Escape); }, false},
        {"Escape to the box", [](TAboutBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
        {"Return", [](TAboutBox* box) { QTest::keyClick(okButton(box), Qt::Key_Return); }, true},
        {"Enter", [](TAboutBox* box) { QTest::keyClick(okButton(box), Qt::Key_Enter, Qt::KeypadModifier); }, true},
        {"OK click", [](TAboutBox* box) { QTest::mouseClick(okButton(box), Qt::LeftButton); }, true},
        {"close box", [](TAboutBox* box) { box->close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        whileShowing([&](TAboutBox* box) {
            c.act(box);
            QCoreApplication::processEvents();
            EXPECT_EQ(box->isVisible(), !c.closes);
        });
        EXPECT_EQ(aboutBoxesAlive(), 0) << "the box is freed when its showing ends";
    }
}

TEST(AboutBox, EachShowingGetsAFreshBox)
{
    QPointer<TAboutBox> first;
    whileShowing([&](TAboutBox* box) {
        first = box;
        box->move(box->pos() + QPoint(40, 30));
        label(box, "Version")->setText(QStringLiteral("changed"));
        QTest::mouseClick(okButton(box), Qt::LeftButton);
    });
    EXPECT_TRUE(first.isNull());

    whileShowing([&](TAboutBox* box) {
        EXPECT_EQ(label(box, "Version")->text(), QStringLiteral(" "));
        const QPoint screenCentre = box->screen()->geometry().center();
        EXPECT_LE((box->frameGeometry().center() - screenCentre).manhattanLength(), 1);
    });
}

} // namespace
