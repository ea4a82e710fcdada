// The entry strip: a typed line goes to the server with the console's line end and is echoed.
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
    }
    SendEdit->clear();
    SendEdit->setFocus();
}

bool TMainForm::IsEnterKey(const QKeyEvent* Key)
{
    return Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter;
}

bool TMainForm::SendEditKeyPress(QKeyEvent* Key)
{
    if (!IsEnterKey(Key))
        return false;
    SendButton->click();
    return true;
}

} // namespace app
