#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace app {

// How copies of the program on one settings file find each other in Qt. The first listens on a
// local socket under the file's name (prefs::FirstCopyName); a later copy connects, sends the line
// "front" and waits for "ok", which the first answers before it comes to the front. On Linux the
// socket lives in the abstract namespace: nothing in the file system, and the name goes with the
// process.
class TFirstCopyListener : public QObject {
public:
    // Listens under name, which the holder of the settings file's lock alone uses. A failure is
    // told on standard error, and the program runs on without hearing from later copies.
    TFirstCopyListener(const QString& name, std::function<void()> comeToFront, QObject* parent = nullptr);

private:
    void Accept();

    QLocalServer Server;
    std::function<void()> ComeToFront;
};

// A later copy's side: true once the first copy listening under name has answered, within wait;
// false at once while nobody listens under it.
bool AskFirstCopyToFront(const QString& name, std::chrono::milliseconds wait);

} // namespace app
