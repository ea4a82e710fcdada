// A later copy of the program and the first one on the same settings file, over the local socket:
// each later copy that asks is answered and brings the first to the front; nobody listening is
// told at once; a caller that says anything else changes nothing.
#include "app/FirstCopy.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;

QString uniqueName()
{
    static int count = 0;
    return QStringLiteral("VelmorWrapperTest-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

// Runs what a later copy does on a thread of its own while this one serves the first copy's events.
template <typename Call>
auto whileServing(Call call)
{
    decltype(call()) result{};
    const std::unique_ptr<QThread> later(QThread::create([&] { result = call(); }));
    later->start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return later->isFinished(); }, 10000));
    later->wait();
    return result;
}

TEST(FirstCopy, EachLaterCopyIsAnsweredAndBringsTheFirstToTheFront)
{
    const QString name = uniqueName();
    int broughtForward = 0;
    app::TFirstCopyListener first(name, [&] { ++broughtForward; });
    for (int later = 1; later <= 2; ++later) {
        SCOPED_TRACE(later);
        EXPECT_TRUE(whileServing([&] { return app::AskFirstCopyToFront(name, 5s); }));
        EXPECT_EQ(broughtForward, later);
    }
}

TEST(FirstCopy, NobodyListeningIsToldAtOnce)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(app::AskFirstCopyToFront(uniqueName(), 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

TEST(FirstCopy, ACallerThatSaysAnythingElseIsDroppedAndChangesNothing)
{
    const QString name = uniqueName();
    int broughtForward = 0;
    app::TFirstCopyListener first(name, [&] { ++broughtForward; });
    for (const QByteArray& words : {QByteArrayLiteral("hello\n"), QByteArray(4096, 'x')}) {
        SCOPED_TRACE(words.left(8).toStdString());
        const bool dropped = whileServing([&] {
            QLocalSocket caller;
            caller.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
            caller.connectToServer(name);
            if (!caller.waitForConnected(5000))
                return false;
            caller.write(words);
            caller.waitForBytesWritten(5000);
            return caller.waitForDisconnected(5000) && caller.readAll().isEmpty();
        });
        EXPECT_TRUE(dropped);
        EXPECT_EQ(broughtForward, 0);
    }
    EXPECT_TRUE(whileServing([&] { return app::AskFirstCopyToFront(name, 5s); }));
    EXPECT_EQ(broughtForward, 1);
}

} // namespace
