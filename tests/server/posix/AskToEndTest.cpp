// A stop's request to end: SIGTERM to the server's whole process group.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace servertest;

namespace {

// The shell of a launcher that does not exec passes no signal on: the request reaches the server
// all the same, and the tree stays alive while the server saves after the shell has gone.
TEST(ControllerAskToEnd, ReachesAServerBehindALauncherThatDoesNotExec)
{
    const ScratchFolder folder("launcher");
    const fs::path script = folder.path() / "launch velmor";
    std::ofstream(script) << "#!/bin/sh\n'" VELMOR_DEMO_SERVER "' --heartbeat=0\necho launcher ended\n";
    fs::permissions(script, fs::perms::owner_all);
    ServerRun run("", script.string());
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("Server ready."));

    run.controller->AskToEnd();
    ASSERT_TRUE(run.waitForOutput("Saving world"));
    EXPECT_TRUE(run.controller->TreeAlive());
    ASSERT_TRUE(run.waitForOutput("Saved."));
    EXPECT_TRUE(eventually([&] { return !run.controller->TreeAlive(); })) << "a process of the tree runs on";
    EXPECT_EQ(run.output().find("launcher ended"), std::string::npos);
}

TEST(ControllerAskToEnd, OfAStoppedRunDoesNothing)
{
    ServerRun run("");
    run.controller->AskToEnd();
    EXPECT_FALSE(run.controller->TreeAlive());
    run.start();
    run.controller->Stop();
    run.controller->AskToEnd();
    EXPECT_FALSE(run.controller->TreeAlive());
}

} // namespace
