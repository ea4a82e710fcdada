#include "ServerTestSupport.h"

#include "server/VelmorPipeOutputThread.h"

#include <gtest/gtest.h>

#include <system_error>
#include <thread>

using namespace servertest;

namespace {

TEST(Pump, BurstArrivesInOrderInChunksOfAtMost8192Bytes)
{
    ServerRun run("burst:100000;out:END");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("END"));
    std::string expected(100000, '\0');
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>('A' + (i * 7 + i / 26) % 26);
    EXPECT_EQ(run.output(), expected + "END");
    EXPECT_GT(run.chunks.size(), 1u);
    for (const Chunk& chunk : run.chunks) {
        EXPECT_GE(chunk.text.size(), 1u);
        EXPECT_LE(chunk.text.size(), 8192u);
    }
}

TEST(Pump, OutputWithoutLineEndAndNulBytesArriveWhole)
{
    ServerRun run("out:prompt> ;sleep:300;nul");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("prompt> "));
    ASSERT_TRUE(run.waitForOutput("b"));
    ASSERT_EQ(run.chunks.size(), 2u);
    EXPECT_EQ(run.chunks[1].text, std::string("a\0b", 3));
}

// The first chunk is held on the main thread until the server has filled both pipes.
TEST(Pump, StandardOutputIsServedBeforeStandardError)
{
    ServerRun run("out:first;sleep:400;err:E;out:O");
    bool held = false;
    run.controller->OnOutput = [&](server::TVelmorController&, const std::string& text) {
        if (!held) {
            held = true;
            std::this_thread::sleep_for(1000ms);
        }
        run.chunks.push_back({false, text});
    };
    run.connectError();
    run.start();
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return run.chunks.size() == 3; }, 5s))
        << run.output() << "|" << run.errors();
    EXPECT_EQ(run.chunks[1].text, "O");
    EXPECT_EQ(run.chunks[2].text, "E");
}

TEST(Pump, UnassignedErrorNotificationStillDrainsItsPipe)
{
    // Far more than a pipe holds: the server would block for good if nobody read it.
    ServerRun run("errburst:1000000;out:done");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("done"));
    EXPECT_EQ(run.output(), "done");
}

TEST(Pump, StopDuringAFloodDeliversAtMostOneMoreChunk)
{
    ServerRun run("lines:1000000000");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return run.chunks.size() >= 5; }, 5s));
    run.controller->Stop();
    const size_t atStop = run.chunks.size();
    run.mainThread->serveFor(500ms);
    EXPECT_LE(run.chunks.size(), atStop + 1);
}

// Writing tells: a pipe without a reader refuses the byte.
bool readerClosed(const platform::PipeEnd& writeEnd)
{
    return eventually([&] {
        try {
            platform::writePipeSome(writeEnd, "x");
            return false;
        } catch (const std::system_error&) {
            return true;
        }
    });
}

TEST(Pump, EndsAndClosesBothReadEnds)
{
    struct Case {
        const char* name;
        bool stopBeforeRunning;
    };
    for (Case c : {Case{"stopped before it runs", true}, Case{"stopped while polling", false}}) {
        SCOPED_TRACE(c.name);
        auto mainThread = std::make_shared<platform::ServedMainThread>();
        auto controller = server::TVelmorController::Create("unused", "", mainThread);
        bool delivered = false;
        controller->OnOutput = [&](server::TVelmorController&, const std::string&) { delivered = true; };
        auto output = platform::makePipeForReader();
        auto error = platform::makePipeForReader();
        ASSERT_EQ(platform::writePipeSome(output.write, "x"), 1u);

        auto pump = std::make_shared<server::TVelmorPipeOutputThread>(
            *controller, std::move(output.read), std::move(error.read), mainThread);
        std::weak_ptr<server::TVelmorPipeOutputThread> watch = pump;
        if (c.stopBeforeRunning) {
            pump->Terminate();
            pump->Resume();
        } else {
            pump->Resume();
            ASSERT_TRUE(mainThread->serveUntil([&] { return delivered; }, 5s));
            pump->Terminate();
        }
        // The turn under way may still hand over a chunk, and the probes below write to the pipes:
        // with nobody serving the main thread any more, such a hand-over is refused, not left waiting.
        mainThread->close();
        pump.reset();
        EXPECT_EQ(delivered, !c.stopBeforeRunning);
        EXPECT_TRUE(readerClosed(output.write));
        EXPECT_TRUE(readerClosed(error.write));
        EXPECT_TRUE(eventually([&] { return watch.expired(); }));
    }
}

// The server writes again after the pump has gone: it must not die of a broken pipe.
TEST(Pump, AFailingNotificationEndsThePumpButNotTheRun)
{
    ServerRun run("out:one;sleep:300;out:two;err:three");
    int calls = 0;
    run.controller->OnOutput = [&](server::TVelmorController&, const std::string&) {
        ++calls;
        throw std::runtime_error("handler failed");
    };
    const ProcessId server = startAndFindServer(run);
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return calls == 1; }, 5s));
    run.mainThread->serveFor(700ms);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(run.controller->IsRunning());
    EXPECT_TRUE(processAlive(server));
}

} // namespace
