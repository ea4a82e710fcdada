// A stop that lets the server end by itself: asked the way the system asks a console program, the
// demo server saves and ends by itself; and the server's tree counts as alive for as long as any
// process of it lives, also after the server itself has gone.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

using namespace servertest;

// As the window program, which has no console: the server gets a hidden one of its own.
// Attached to this process's console, it would share it, and nobody could make an event in it
// for the server alone.
void runWithoutConsole()
{
#ifdef _WIN32
    // Fails when there is no console to leave, which is where the test wants to be too.
    ::FreeConsole();
#endif
}

void kill(ProcessId pid)
{
#ifdef _WIN32
    const HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, pid);
    ASSERT_TRUE(process) << ::GetLastError();
    EXPECT_TRUE(::TerminateProcess(process, 9)) << ::GetLastError();
    ::CloseHandle(process);
#else
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
#endif
}

TEST(ControllerAskToEnd, TheDemoServerSavesAndEndsByItselfWithExitCode0)
{
    runWithoutConsole();
    ServerRun run("", VELMOR_DEMO_SERVER);
    run.connectOutput();
    std::optional<platform::ProcessEnd> end;
    run.controller->OnServerEnded = [&](server::TVelmorController&, const platform::ProcessEnd& ended) { end = ended; };
    run.start();
    ASSERT_TRUE(run.waitForOutput("Server ready.", 20s)) << run.output();

    run.controller->AskToEnd();
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return end.has_value(); }, 20s)) << run.output();
    EXPECT_EQ(end->exitCode, 0);
    EXPECT_EQ(end->signalName, "");
    std::string output = run.output();
    std::erase(output, '\r');
    EXPECT_NE(output.find(" received: stopping the server.\nSaving world \"demo\"...\nSaved.\nServer stopped.\n"),
        std::string::npos) << output;
}

// Asking one server must leave nothing behind that keeps the next from hearing it: on Windows, the
// program's own way of ignoring the Ctrl+C it makes would pass on to every server it starts later.
TEST(ControllerAskToEnd, ReachesAServerStartedAfterAnotherWasAsked)
{
    runWithoutConsole();
    for (int server = 1; server <= 2; ++server) {
        ServerRun run("askable;out:up\\n");
        run.connectOutput();
        std::optional<platform::ProcessEnd> end;
        run.controller->OnServerEnded = [&](server::TVelmorController&, const platform::ProcessEnd& ended) { end = ended; };
        run.start();
        ASSERT_TRUE(run.waitForOutput("up\n")) << "server " << server;
        run.controller->AskToEnd();
        ASSERT_TRUE(run.mainThread->serveUntil([&] { return end.has_value(); }, 10s)) << "server " << server << " ignored it";
        EXPECT_EQ(end->exitCode, 0) << "server " << server;
        EXPECT_EQ(run.output(), "up\nasked\n") << "server " << server;
    }
}

// The server ends and leaves a child of its own running, as a launcher leaves the program it started.
TEST(ControllerTreeAlive, HoldsWhileAnyProcessOfTheServersRuns)
{
    ServerRun run("child;sleep:300;exit");
    run.connectOutput();
    bool ended = false;
    run.controller->OnServerEnded = [&](server::TVelmorController&, const platform::ProcessEnd&) { ended = true; };
    const ProcessId server = startAndFindServer(run);
    EXPECT_TRUE(run.controller->TreeAlive());
    ASSERT_TRUE(run.waitForOutput("\n"));
    const auto child = static_cast<ProcessId>(std::stoul(run.output()));

    ASSERT_TRUE(run.mainThread->serveUntil([&] { return ended; }, 10s));
    ASSERT_TRUE(eventually([&] { return !processAlive(server); }));
    EXPECT_TRUE(run.controller->TreeAlive()) << "the child still runs";

    kill(child);
    EXPECT_TRUE(eventually([&] { return !run.controller->TreeAlive(); })) << "the tree still counts as alive";
    run.controller->Stop();
    EXPECT_FALSE(run.controller->TreeAlive());
}

} // namespace
