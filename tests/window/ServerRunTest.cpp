// One server run as the window holds it: dropping it ends everything of it.
#include "ProcessProbe.h"
#include "ServerTestSupport.h"

#include "platform/ConsoleText.h"
#include "platform/ServedMainThread.h"
#include "window/ServerRun.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace servertest;

namespace {

// A window that keeps what its run tells it, and counts whatever reaches it once the run is gone.
class RecordingWindow : public window::TServerRunWindow {
public:
    void ShowRunText(std::string_view utf8) override
    {
        Told();
        text += utf8;
    }
    void ShowErrorLater(const std::string&) override { Told(); }
    void RunEndedByItself(const platform::ProcessEnd&) override { Told(); }

    std::string text;
    bool runDropped = false;
    int toldAfterDrop = 0;

private:
    void Told()
    {
        if (runDropped)
            ++toldAfterDrop;
    }
};

TEST(ServerRun, DroppedDuringAFloodEndsItsServerAndItsChildAndHearsNothingMore)
{
    // The server prints its child's id, then floods.
    setServerScript("child;lines:1000000000");
    auto mainThread = std::make_shared<platform::ServedMainThread>();
    RecordingWindow window;
    auto run = std::make_unique<window::TServerRun>(window, VELMOR_TEST_SERVER, "", mainThread);
    run->Start();
    const ProcessId server = run->ServerId();
    ASSERT_NE(server, 0u);
    ASSERT_TRUE(mainThread->serveUntil([&] { return window.text.size() > 100000; }, std::chrono::seconds(5)));
    const std::size_t childLine = window.text.find(platform::ConsoleLineEnd) + std::string_view(platform::ConsoleLineEnd).size();
    const ProcessId child = static_cast<ProcessId>(std::stoul(window.text.substr(childLine)));
    ASSERT_TRUE(processAlive(child));

    // Left unserved for a moment, the pump's next chunk waits in its hand-over as the run goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    window.runDropped = true;
    run.reset();
    mainThread->serveFor(std::chrono::milliseconds(300));

    EXPECT_EQ(window.toldAfterDrop, 0);
    EXPECT_TRUE(eventually([&] { return processGone(server); })) << "the server was not reaped";
    EXPECT_TRUE(eventually([&] { return !processAlive(child); })) << "the server's child runs on";
    EXPECT_TRUE(eventually([] { return childProcesses().empty(); })) << "a process of ours is left";
    setServerScript("");
}

} // namespace
