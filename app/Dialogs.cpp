#include "app/Dialogs.h"

#include "app/OptionsDialog.h"
#include "app/ScreenCentre.h"
#include "window/FontDialogChoice.h"
#include "window/ProgramTexts.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QShowEvent>

namespace app {
namespace {

// The confirmation question stands in the middle of the screen, not over its window.
class TConfirmBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            centreOnScreen(*this);
    }
};

} // namespace

bool TQtDialogs::Confirm(QWidget* parent, const QString& question)
{
    TConfirmBox box(QMessageBox::Question, QString::fromUtf8(window::ConfirmTitle), question,
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> TQtDialogs::LocateFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> TQtDialogs::ChooseSaveFile(QWidget* parent, const QString& defaultName)
{
    const QStringList fileTypes{QString::fromUtf8(window::LogFilesQtFilter),
        QString::fromUtf8(window::TextFilesQtFilter), QString::fromUtf8(window::AllFilesQtFilter)};
    const QString chosen = QFileDialog::getSaveFileName(
        parent, QString::fromUtf8(window::SaveConsoleTitle), defaultName, fileTypes.join(QStringLiteral(";;")));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

bool TQtDialogs::EditOptions(QWidget* parent, window::TOptionsDialog& dialog)
{
    TOptionsDialogBox box(dialog, [this](QWidget* owner, const QString& message) { ShowError(owner, message); }, parent);
    return box.exec() == QDialog::Accepted;
}

std::optional<QFont> TQtDialogs::ChooseFont(QWidget* parent, const QFont& current)
{
    QFontDialog dialog(current, parent);
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    return window::FontAfterDialog(current, chosen, shown, chosen);
}

void TQtDialogs::ShowError(QWidget* parent, const QString& message)
{
    QMessageBox box(
        QMessageBox::Critical, QString::fromUtf8(window::ProgramName), ErrorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}

QString ErrorBoxText(const QString& message)
{
    return QString::fromStdString(window::ErrorBoxText(message.toStdString()));
}

} // namespace app
