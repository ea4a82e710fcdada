#include "app/FirstCopy.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace app {

namespace {

const QByteArray Request = QByteArrayLiteral("front\n");
const QByteArray Answer = QByteArrayLiteral("ok\n");
// A caller that has not asked within this time is dropped.
constexpr int CallerWaitMs = 5000;

int msLeft(const QDeadlineTimer& deadline)
{
    return static_cast<int>(deadline.remainingTime());
}

} // namespace

TFirstCopyListener::TFirstCopyListener(const QString& name, std::function<void()> comeToFront, QObject* parent)
    : QObject(parent), ComeToFront(std::move(comeToFront))
{
#ifdef Q_OS_LINUX
    Server.setSocketOptions(QLocalServer::AbstractNamespaceOption);
#else
    // A socket file left by a copy that was killed: the name is the lock holder's alone.
    QLocalServer::removeServer(name);
#endif
    connect(&Server, &QLocalServer::newConnection, this, &TFirstCopyListener::Accept);
    if (!Server.listen(name)) {
        std::fprintf(stderr, "VelmorWrapper: Cannot listen for other copies on the same settings file as \"%s\": %s\n",
            name.toLocal8Bit().constData(), Server.errorString().toLocal8Bit().constData());
    }
}

void TFirstCopyListener::Accept()
{
    while (QLocalSocket* caller = Server.nextPendingConnection()) {
        const auto drop = [caller] {
            caller->abort();
            caller->deleteLater();
        };
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        QTimer::singleShot(CallerWaitMs, caller, drop);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller, drop] {
            if (!caller->canReadLine()) {
                if (caller->bytesAvailable() > Request.size())
                    drop();
                return;
            }
            if (caller->readLine(Request.size() + 1) != Request) {
                drop();
                return;
            }
            // Answered first, so that the later copy ends while this one comes to the front.
            caller->write(Answer);
            caller->disconnectFromServer();
            ComeToFront();
        });
    }
}

bool AskFirstCopyToFront(const QString& name, std::chrono::milliseconds wait)
{
    const QDeadlineTimer deadline(wait);
    QLocalSocket socket;
#ifdef Q_OS_LINUX
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
#endif
    socket.connectToServer(name);
    if (!socket.waitForConnected(msLeft(deadline)))
        return false;
    socket.write(Request);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(msLeft(deadline)))
            return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(msLeft(deadline)))
            return false;
    }
    return socket.readLine(Answer.size() + 1) == Answer;
}

} // namespace app
