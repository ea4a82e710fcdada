#include "platform/QueuedMainThreadInvoker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sched.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// The test's own thread plays the main thread: a posted drain is run by serveUntil(), as a
// toolkit's event loop would run it.
class TestInvoker : public platform::QueuedMainThreadInvoker {
public:
    ~TestInvoker() override { close(); }

    template <typename Condition>
    void serveUntil(Condition done)
    {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            if (Posted.exchange(false))
                drain();
            else
                std::this_thread::sleep_for(100us);
        }
    }

    std::atomic<int> Posts{0};
    // Once false, the event loop takes no more drains (as a Win32 queue that is full or gone).
    std::atomic<bool> TakesPosts{true};

protected:
    bool postDrain() override
    {
        if (!TakesPosts)
            return false;
        Posted = true;
        ++Posts;
        return true;
    }

private:
    std::atomic<bool> Posted{false};
};

// Waits until `condition` holds, at most 20 s.
template <typename Condition>
void waitFor(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + 20s;
    while (!condition() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(100us);
}

} // namespace

// Calls from several workers, each following the last as fast as it can, all run on the main
// thread, each worker's in order and before the worker goes on; what a call throws reaches its
// caller.
TEST(QueuedMainThreadInvokerTest, WorkersCallsRunOnTheMainThreadInTurn)
{
    TestInvoker invoker;
    const auto mainThread = std::this_thread::get_id();
    constexpr int Workers = 3, Calls = 5000;
    std::atomic<int> finished{0}, errorsBack{0}, misplaced{0};
    std::vector<std::thread> workers;
    std::vector<int> ran(Workers, 0);
    for (int w = 0; w < Workers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < Calls; ++i) {
                invoker.invoke([&, w, i] {
                    if (std::this_thread::get_id() != mainThread || ran[w] != i)
                        ++misplaced;
                    ++ran[w];
                });
            }
            try {
                invoker.invoke([] { throw std::runtime_error("from the main thread"); });
            } catch (const std::runtime_error&) {
                ++errorsBack;
            }
            ++finished;
        });
    }
    invoker.serveUntil([&] { return finished == Workers; });
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(ran, std::vector<int>(Workers, Calls));
    EXPECT_EQ(errorsBack, Workers);
}

// A drain gives its event loop a turn after a short slice: calls that keep coming are taken by a
// drain posted again, and when the loop takes no more drains the waiting call is refused, not
// left waiting.
TEST(QueuedMainThreadInvokerTest, ADrainThatOutlastsItsSliceIsPostedAgain)
{
    TestInvoker invoker;
    std::atomic<int> ran{0}, refused{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        try {
            for (;;)
                invoker.invoke([&] {
                    ++ran;
                    std::this_thread::sleep_for(1ms);
                });
        } catch (const platform::HandOverRefused&) {
            ++refused;
        }
        finished = true;
    });
    invoker.serveUntil([&] { return ran >= 20; });
    EXPECT_GE(invoker.Posts, 3);
    invoker.TakesPosts = false;
    invoker.serveUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(refused, 1);
}

// Closing the service refuses the call that waits and every later one, none of which runs; a call
// that closes it from inside still finishes normally.
TEST(QueuedMainThreadInvokerTest, ClosingRefusesWaitingAndLaterCalls)
{
    TestInvoker invoker;
    std::atomic<int> ran{0}, refused{0};
    std::atomic<bool> closingCallReturned{false}, finished{false};
    std::thread worker([&] {
        invoker.invoke([&] {
            ++ran;
            invoker.close();
        });
        closingCallReturned = true;
        for (int i = 0; i < 2; ++i) {
            try {
                invoker.invoke([&] { ++ran; });
            } catch (const platform::HandOverRefused&) {
                ++refused;
            }
        }
        finished = true;
    });
    invoker.serveUntil([&] { return closingCallReturned.load(); });
    waitFor([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(refused, 2);

    // A call that waits when the service closes.
    TestInvoker waited;
    std::atomic<bool> waitedRefused{false};
    std::thread caller([&] {
        try {
            waited.invoke([] {});
        } catch (const platform::HandOverRefused&) {
            waitedRefused = true;
        }
    });
    // The call is queued in the same step as the drain is posted.
    waitFor([&] { return waited.Posts > 0; });
    waited.close();
    caller.join();
    EXPECT_TRUE(waitedRefused);
}

#ifndef _WIN32
// A worker that hands over runs on the processor where the main thread ran its calls: the two take
// turns, and apart they would wake each other across processors for every call.
TEST(QueuedMainThreadInvokerTest, AWorkerMovesToTheMainThreadsProcessor)
{
    TestInvoker invoker;
    std::set<int> mainProcessors;
    cpu_set_t workerSet;
    CPU_ZERO(&workerSet);
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            invoker.invoke([&] { mainProcessors.insert(::sched_getcpu()); });
        ::sched_getaffinity(0, sizeof workerSet, &workerSet);
        finished = true;
    });
    invoker.serveUntil([&] { return finished.load(); });
    worker.join();
    ASSERT_EQ(CPU_COUNT(&workerSet), 1);
    int heldOn = 0;
    while (!CPU_ISSET(heldOn, &workerSet))
        ++heldOn;
    EXPECT_TRUE(mainProcessors.count(heldOn)) << "worker held on processor " << heldOn;
}

// While the main thread sleeps waiting for the next call, it is held on its processor, so that
// the worker's wake-up finds it where the worker is; it runs the calls with the processors it had
// before (here two of them), so that nothing a call starts inherits the hold.
TEST(QueuedMainThreadInvokerTest, TheMainThreadIsHeldOnItsProcessorWhileItWaitsForACall)
{
    cpu_set_t original;
    ASSERT_EQ(::sched_getaffinity(0, sizeof original, &original), 0);
    if (CPU_COUNT(&original) < 2)
        GTEST_SKIP() << "needs two processors";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int processor = 0; CPU_COUNT(&two) < 2; ++processor)
        if (CPU_ISSET(processor, &original))
            CPU_SET(processor, &two);
    ASSERT_EQ(::sched_setaffinity(0, sizeof two, &two), 0);
    const pid_t mainThread = ::gettid();

    TestInvoker invoker;
    std::atomic<bool> finished{false};
    bool callsRanUnheld = true, seenHeld = false;
    std::thread worker([&] {
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (!seenHeld && std::chrono::steady_clock::now() < giveUp) {
            invoker.invoke([&] {
                cpu_set_t during;
                ::sched_getaffinity(0, sizeof during, &during);
                callsRanUnheld = callsRanUnheld && CPU_EQUAL(&during, &two);
            });
            // The drain that ran the call now waits for the next one.
            for (int look = 0; look < 100 && !seenHeld; ++look) {
                cpu_set_t now;
                seenHeld = ::sched_getaffinity(mainThread, sizeof now, &now) == 0 && CPU_COUNT(&now) == 1;
                std::this_thread::sleep_for(10us);
            }
        }
        finished = true;
    });
    invoker.serveUntil([&] { return finished.load(); });
    worker.join();
    cpu_set_t after;
    ::sched_getaffinity(0, sizeof after, &after);
    ::sched_setaffinity(0, sizeof original, &original);
    EXPECT_TRUE(seenHeld) << "the main thread was never held on one processor while it waited";
    EXPECT_TRUE(callsRanUnheld) << "the main thread ran a call held on one processor";
    EXPECT_TRUE(CPU_EQUAL(&after, &two)) << "the main thread did not get its processors back";
}
#endif
