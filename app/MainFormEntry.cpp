// The entry strip's keys and text: Enter sends, Up and Down bring back the lines sent before.
#include "app/MainForm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <limits>

namespace app {
namespace {

// Refuses a change of the entry that would make it longer than the window's logic lets it be.
// Refused, a paste or a drop is undone whole: the entry keeps what it had.
class TEntryLengthValidator : public QValidator {
public:
    TEntryLengthValidator(QObject* parent, window::TMainWindowLogic& logic) : QValidator(parent), Logic(logic) {}

    State validate(QString& input, int&) const override
    {
        return Logic.EntryMayHold(static_cast<std::size_t>(input.size())) ? Acceptable : Invalid;
    }

private:
    window::TMainWindowLogic& Logic;
};

} // namespace

void TMainForm::LimitEntryLength()
{
    // The validator holds the limit, not the entry's own maximum length: the entry would cut a
    // longer paste to that length, and (Qt 6.4) take time in the square of its length doing so.
    SendEdit->setMaxLength(std::numeric_limits<int>::max());
    SendEdit->setValidator(new TEntryLengthValidator(SendEdit, *Logic));
}

bool TMainForm::IsEnterKey(const QKeyEvent* Key)
{
    return Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
}

// Only plain Up and Down (the keypad's too): with Shift, Ctrl or Alt they stay the entry's own.
bool TMainForm::RecallLine(const QKeyEvent* Key)
{
    if ((Key->key() != Qt::Key_Up && Key->key() != Qt::Key_Down)
        || (Key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (Key->key() == Qt::Key_Up)
        Logic->RecallOlderLine();
    else
        Logic->RecallNewerLine();
    return true;
}

bool TMainForm::SendEditKeyPress(QKeyEvent* Key)
{
    if (IsEnterKey(Key)) {
        SendButton->click();
        return true;
    }
    return RecallLine(Key);
}

std::string TMainForm::EntryText()
{
    return SendEdit->text().toStdString();
}

void TMainForm::SetEntryText(const std::string& text)
{
    SendEdit->setText(QString::fromStdString(text));  // the caret goes to the end
}

void TMainForm::ClearEntry()
{
    SendEdit->clear();
}

void TMainForm::FocusEntry()
{
    SendEdit->setFocus();
}

} // namespace app
