#include "app-win32/Win32MainThreadInvoker.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

using win32app::Win32MainThreadInvoker;

namespace {

// Runs the window thread's message loop until `done` holds, as the program's loop or a modal one
// does, for at most two minutes; then closes the service, so that a worker still waiting is refused
// and can be joined: a test that ran out of time fails on its checks instead of hanging.
template <typename Condition>
void serveMessagesUntil(Win32MainThreadInvoker& invoker, Condition done)
{
    const DWORD started = ::GetTickCount();
    while (!done() && ::GetTickCount() - started < 120000) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
    }
    invoker.close();
}

} // namespace

// Calls from a worker run on the window's thread, in order, each before its caller goes on; what
// a call throws reaches its caller.
TEST(Win32MainThreadInvokerTest, WorkersCallsRunOnTheWindowThread)
{
    Win32MainThreadInvoker invoker;
    const DWORD windowThread = ::GetCurrentThreadId();
    std::atomic<int> ran{0};
    std::atomic<bool> allOnWindowThread{true}, errorCameBack{false}, finished{false};
    std::thread worker([&] {
        try {
            for (int i = 0; i < 1000; ++i) {
                invoker.invoke([&, i] {
                    if (::GetCurrentThreadId() != windowThread || ran != i)
                        allOnWindowThread = false;
                    ++ran;
                });
            }
            invoker.invoke([] { throw std::logic_error("from the window thread"); });
        } catch (const std::logic_error&) {
            errorCameBack = true;
        } catch (const platform::HandOverRefused&) {
            // Out of time: the checks below fail.
        }
        finished = true;
    });
    serveMessagesUntil(invoker, [&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(ran, 1000);
    EXPECT_TRUE(allOnWindowThread);
    EXPECT_TRUE(errorCameBack);
}

// A caller goes on as soon as it sees its call done, while the window's thread may still be
// telling it so: calls that follow each other as fast as they can, from several workers, all run
// and nothing breaks (a call's own lock, destroyed by its caller in that moment, crashed this).
TEST(Win32MainThreadInvokerTest, QuickCallsFromSeveralWorkersAllRun)
{
    Win32MainThreadInvoker invoker;
    constexpr int Workers = 4, Calls = 20000;
    std::atomic<int> ran{0}, finished{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < Workers; ++w) {
        workers.emplace_back([&] {
            try {
                for (int i = 0; i < Calls; ++i)
                    invoker.invoke([&] { ++ran; });
            } catch (const platform::HandOverRefused&) {
                // Out of time: the check below fails.
            }
            ++finished;
        });
    }
    serveMessagesUntil(invoker, [&] { return finished.load() == Workers; });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(ran, Workers * Calls);
}

// Once the window has closed its service, a waiting call and every later one are refused, and
// none of them runs.
TEST(Win32MainThreadInvokerTest, AClosedServiceRefusesCalls)
{
    Win32MainThreadInvoker invoker;
    std::atomic<int> refused{0}, ran{0};
    std::atomic<bool> asking{false};
    std::thread worker([&] {
        for (int i = 0; i < 2; ++i) {
            try {
                asking = true;
                invoker.invoke([&] { ++ran; });
            } catch (const platform::HandOverRefused&) {
                ++refused;
            }
        }
    });
    while (!asking)
        std::this_thread::yield();
    ::Sleep(50);
    invoker.close();
    worker.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(refused, 2);
}
