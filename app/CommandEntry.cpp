// The entry strip: a typed line goes to the server with the console's line end and is echoed;
// Up and Down bring back the lines sent before.
#include "app/MainForm.h"
#include "platform/ConsoleText.h"
#include "server/VelmorController.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace app {

void TMainForm::SendButtonClick()
{
    if (Controller) {
        const QString line = SendEdit->text() + QString::fromLatin1(platform::ConsoleLineEnd);
        // The line waits in the controller's queue until the server takes it. A line the queue
        // refuses throws before the echo and the clearing, so the operator keeps what was typed.
        Controller->Send(line.toLocal8Bit().toStdString());
        AppendText(line);
        CommandHistory.Remember(SendEdit->text().toStdString());
    }
    SendEdit->clear();
    SendEdit->setFocus();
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
    const std::optional<std::string> recalled = Key->key() == Qt::Key_Up
        ? CommandHistory.Older(SendEdit->text().toStdString())
        : CommandHistory.Newer();
    if (recalled)
        SendEdit->setText(QString::fromStdString(*recalled));  // the caret goes to the end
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

} // namespace app
