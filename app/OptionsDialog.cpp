#include "app/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace app {
namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

TOptionsDialogBox::TOptionsDialogBox(window::TOptionsDialog& dialog, ShowRefusal showRefusal, QWidget* parent)
    : QDialog(parent)
    , Dialog(dialog)
    , Refuse(std::move(showRefusal))
{
    using TKind = window::TOptionField::TKind;
    setWindowTitle(fromUtf8(dialog.Title));
    auto* layout = new QVBoxLayout(this);
    for (const window::TOptionGroup& group : dialog.Groups) {
        auto* box = new QGroupBox(fromUtf8(group.Title), this);
        auto* fields = new QFormLayout(box);
        std::vector<std::function<std::string()>>& values = Values.emplace_back();
        for (const window::TOptionField& field : group.Fields) {
            QWidget* control = nullptr;
            switch (field.Kind) {
            case TKind::Lines: {
                auto* edit = new QPlainTextEdit(fromUtf8(field.Value), box);
                edit->setTabChangesFocus(true);
                values.push_back([edit] { return toUtf8(edit->toPlainText()); });
                control = edit;
                break;
            }
            case TKind::Check: {
                auto* check = new QCheckBox(fromUtf8(field.Label), box);
                check->setChecked(field.Value == "1");
                values.push_back([check] { return std::string(check->isChecked() ? "1" : ""); });
                control = check;
                break;
            }
            case TKind::Text: {
                auto* edit = new QLineEdit(fromUtf8(field.Value), box);
                values.push_back([edit] { return toUtf8(edit->text()); });
                control = edit;
                break;
            }
            }
            control->setAccessibleName(fromUtf8(field.Label).remove(QLatin1Char('&')));
            if (field.Kind == TKind::Check) {
                fields->addRow(control);
            } else {
                auto* label = new QLabel(fromUtf8(field.Label), box);
                label->setBuddy(control);
                fields->addRow(label, control);
            }
            if (!field.Hint.empty()) {
                auto* hint = new QLabel(fromUtf8(field.Hint), box);
                hint->setWordWrap(true);
                hint->setEnabled(false);
                fields->addRow(QString(), hint);
            }
        }
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

window::TOptionsDialog TOptionsDialogBox::Edited() const
{
    window::TOptionsDialog edited = Dialog;
    for (std::size_t group = 0; group < Values.size(); ++group)
        for (std::size_t field = 0; field < Values[group].size(); ++field)
            edited.Groups[group].Fields[field].Value = Values[group][field]();
    return edited;
}

void TOptionsDialogBox::accept()
{
    window::TOptionsDialog edited = Edited();
    if (Dialog.Check) {
        if (const std::optional<std::string> refusal = Dialog.Check(edited)) {
            Refuse(this, fromUtf8(*refusal));
            return;
        }
    }
    Dialog.Groups = std::move(edited.Groups);
    QDialog::accept();
}

} // namespace app
