#include "app/AboutBox.h"

#include "app/ProgramIcon.h"
#include "app/ScreenCentre.h"
#include "window/ProgramTexts.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace app {

namespace {

const QString CopyrightText = QString::fromUtf8(window::CopyrightText);
const QString CommentsText = QString::fromUtf8(window::CommentsText);

constexpr QSize ClientSize(298, 213);
constexpr QSize ProgramIconSize(65, 57);

QLabel* addLabel(QWidget* parent, const char* name, const QString& text, QPoint position)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(position);
    label->adjustSize();
    return label;
}

// A label of fixed width that wraps its text over two lines.
QLabel* addNoticeLabel(QWidget* parent, const char* name, const QString& text, QPoint position, int width)
{
    QLabel* label = addLabel(parent, name, text, position);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(position.x(), position.y(), width, 2 * label->fontMetrics().lineSpacing());
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QString::fromUtf8(window::AboutBoxTitle));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(ClientSize);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    // A lowered outer and a raised inner bevel: the etched look of a sunken box.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setMidLineWidth(0);
    panel->setGeometry(8, 8, 281, 161);

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("ProgramIcon"));
    icon->setPixmap(programIcon().pixmap(32, 32));
    icon->setScaledContents(true);
    icon->setGeometry(QRect(QPoint(8, 8), ProgramIconSize));

    addLabel(panel, "ProductName", QString::fromUtf8(window::ProgramName), {88, 16});
    addLabel(panel, "Version", QString::fromUtf8(window::AboutVersionText), {88, 40});
    addNoticeLabel(panel, "Copyright", CopyrightText, {8, 80}, 207);
    addNoticeLabel(panel, "Comments", CommentsText, {8, 114}, 260);

    auto* okButton = new QPushButton(QString::fromUtf8(window::AboutOKCaption), this);
    okButton->setObjectName(QStringLiteral("OKButton"));
    okButton->setGeometry(111, 180, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    okButton->setFocus();

    centreOnScreen(*this);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only a shown window knows its frame, and the whole window is what should be centred.
    if (!event->spontaneous())
        centreOnScreen(*this);
}

void TAboutBox::ShowAboutBox()
{
    TAboutBox box;
    box.exec();
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace app
