// The entry strip's keys and text: Enter sends, Up and Down bring back the lines sent before.
#include "app/MainForm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace app {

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
