#include "ServerTestSupport.h"

#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;
using namespace servertest;

namespace {

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}


TEST(Controller, LifecycleOfTheRunningFlag)
{
    ServerRun run("");
    EXPECT_FALSE(run.controller->IsRunning());
    run.controller->Stop();
    run.controller->Send("ignored\r\n");
    EXPECT_FALSE(run.controller->IsRunning());

    run.start();
    EXPECT_TRUE(run.controller->IsRunning());
    run.controller->Stop();
    EXPECT_FALSE(run.controller->IsRunning());
    run.controller->Stop();
    EXPECT_FALSE(run.controller->IsRunning());
}

TEST(Controller, SendPassesExactBytesAndNothingAfterStop)
{
    const ScratchFolder folder("send");
    fs::path received = folder.path() / "received";
    ServerRun run("copyin:" + received.string());
    run.start();

    const std::string line("abcdef\r\n", 8);
    const std::string binary("\0\x01\xff\r\n\n\r\xe4\xf6", 9);
    run.controller->Send(line);
    run.controller->Send(binary);
    run.controller->Send("");
    ASSERT_TRUE(eventually([&] { return readFile(received).size() >= line.size() + binary.size(); }));
    run.controller->Stop();
    run.controller->Send("after stop");
    EXPECT_EQ(readFile(received), line + binary);
}

TEST(Controller, StreamsArriveThroughTheirOwnNotification)
{
    ServerRun run("out:to output\\n;err:to error\\n");
    run.connectOutput();
    run.connectError();
    run.start();
    ASSERT_TRUE(eventually([&] {
        run.mainThread->serveFor(10ms);
        return run.output() == "to output\n" && run.errors() == "to error\n";
    }));
    for (const Chunk& chunk : run.chunks)
        EXPECT_EQ(chunk.error, chunk.text == "to error\n");
}

struct WorkDirCase {
    const char* name;
    bool useExecutablesFolder;
};

void PrintTo(const WorkDirCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerWorkDir : public testing::TestWithParam<WorkDirCase> {};

// The server is copied to a path with blanks, which is run as it stands, unquoted.
TEST_P(ControllerWorkDir, StartsInTheGivenFolderFromAPathWithBlanks)
{
    const ScratchFolder scratch(std::string("dir with blanks ") + GetParam().name);
    const fs::path& folder = scratch.path();
    fs::path server = folder / "velmor server";
    fs::copy_file(VELMOR_TEST_SERVER, server);

    // With its trailing separator, as the window passes it.
    std::string workDir = GetParam().useExecutablesFolder ? (folder / "").string() : "";
    ServerRun run("pwd", server.string(), workDir);
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("\n"));
    fs::path expected = GetParam().useExecutablesFolder ? folder : fs::current_path();
    EXPECT_EQ(run.output(), fs::canonical(expected).string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(Folders, ControllerWorkDir,
    testing::Values(WorkDirCase{"empty", false}, WorkDirCase{"exe", true}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
TEST(Controller, ServerHoldsNoDescriptorButItsStandardStreams)
{
    ServerRun run("fds");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("\n"));
    EXPECT_EQ(run.output(), "0 1 2\n");
}
#else
// A process cannot list its handles on Windows. Instead: a pipe end that the program made
// inheritable for some other purpose must not reach the server, or its reader would never learn
// that the program closed it.
TEST(Controller, ServerInheritsNoHandleButItsStandardStreams)
{
    platform::Pipe bait = platform::makePipe();
    ASSERT_TRUE(::SetHandleInformation(bait.write.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT));
    ServerRun run("out:up\\n");
    run.connectOutput();
    run.start();
    ASSERT_TRUE(run.waitForOutput("up"));
    bait.write.reset();
    DWORD waiting = 0;
    EXPECT_FALSE(::PeekNamedPipe(bait.read.get(), nullptr, 0, nullptr, &waiting, nullptr));
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
}
#endif

struct EndCase {
    const char* name;
    const char* lastAction;
    platform::ProcessEnd expected;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerServerEnd : public testing::TestWithParam<EndCase> {};

// More than a pipe holds on each stream right before the end, so that much of it is still in the
// pipes when the server is gone.
TEST_P(ControllerServerEnd, IsReportedOnceAfterTheLastOutputAndLeavesTheServerUnreaped)
{
    ServerRun run(std::string("burst:100000;errburst:100000;out:last words\\n;") + GetParam().lastAction);
    run.connectOutput();
    run.connectError();
    std::vector<platform::ProcessEnd> ends;
    std::string outputAtEnd, errorsAtEnd;
    run.controller->OnServerEnded = [&](server::TVelmorController& sender, const platform::ProcessEnd& end) {
        EXPECT_EQ(&sender, run.controller.get());
        ends.push_back(end);
        outputAtEnd = run.output();
        errorsAtEnd = run.errors();
    };
    const ProcessId child = startAndFindServer(run);
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return !ends.empty(); }, 10s));
    EXPECT_EQ(outputAtEnd.size(), 100000u + 11u);
    EXPECT_TRUE(outputAtEnd.ends_with("last words\n"));
    EXPECT_EQ(errorsAtEnd.size(), 100000u);
    EXPECT_EQ(ends[0].exitCode, GetParam().expected.exitCode);
    EXPECT_EQ(ends[0].signalName, GetParam().expected.signalName);

    run.mainThread->serveFor(300ms);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(run.output(), outputAtEnd);
    EXPECT_TRUE(run.controller->IsRunning());
    EXPECT_FALSE(processAlive(child));
#ifndef _WIN32
    // A zombie until Stop: its id and group id cannot be taken by another process meanwhile.
    // (On Windows the controller's handle to it keeps its id taken, and nothing shows a zombie.)
    EXPECT_FALSE(processGone(child));
#endif

    run.controller->Stop();
    EXPECT_FALSE(run.controller->IsRunning());
    EXPECT_TRUE(eventually([&] { return processGone(child); }));
}

INSTANTIATE_TEST_SUITE_P(Ends, ControllerServerEnd,
    testing::Values(EndCase{"ExitCode", "exit:3", {3, ""}}, EndCase{"ExitCodeZero", "exit", {0, ""}},
#ifdef _WIN32
        // No signals on Windows: a crash ends a process with its exception code, above INT_MAX.
        EndCase{"CrashCode", "exit:3221225477", {static_cast<int>(0xC0000005u), ""}}
#else
        EndCase{"Crash", "signal:11", {0, "SIGSEGV"}}, EndCase{"Killed", "signal:9", {0, "SIGKILL"}}
#endif
        ),
    [](const auto& info) { return std::string(info.param.name); });

struct StopCase {
    const char* name;
    const char* script;
};

void PrintTo(const StopCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerStoppedServer : public testing::TestWithParam<StopCase> {};

// Nothing is served until Stop: a server that ends by itself has its notice waiting by then.
TEST_P(ControllerStoppedServer, IsNotReportedAsEnded)
{
    ServerRun run(GetParam().script);
    int ends = 0;
    run.controller->OnServerEnded = [&](server::TVelmorController&, const platform::ProcessEnd&) { ++ends; };
    const ProcessId child = startAndFindServer(run);
    std::this_thread::sleep_for(300ms);
    run.controller->Stop();
    EXPECT_TRUE(eventually([&] { return processGone(child); }));
    run.mainThread->serveFor(500ms);
    EXPECT_EQ(ends, 0);
}

INSTANTIATE_TEST_SUITE_P(Stops, ControllerStoppedServer,
    testing::Values(StopCase{"WhileItRuns", ""}, StopCase{"AfterItsOwnEnd", "exit:4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Controller, StopKillsTheWholeGroupAndLeavesNoZombie)
{
    ServerRun run("child");
    run.connectOutput();
    const ProcessId server = startAndFindServer(run);
    ASSERT_TRUE(run.waitForOutput("\n"));
    const ProcessId grandchild = static_cast<ProcessId>(std::stoul(run.output()));
    ASSERT_TRUE(processAlive(grandchild));

    run.controller->Stop();
    EXPECT_TRUE(eventually([&] { return processGone(server); })) << "the server was not reaped";
    // The grandchild is not ours to reap; it must be dead, not left running.
    EXPECT_TRUE(eventually([&] { return !processAlive(grandchild); }));
    EXPECT_TRUE(eventually([] { return childProcesses().empty(); })) << "a process of ours is left";
}

struct VanishCase {
    const char* name;
    bool throughLauncher;
};

void PrintTo(const VanishCase& c, std::ostream* out)
{
    *out << c.name;
}

class ControllerVanishingProgram : public testing::TestWithParam<VanishCase> {};

// The server starts a child; through a launcher script, the server itself is a child of the
// shell that was launched. Every process of the server's must go with the program.
TEST_P(ControllerVanishingProgram, TakesTheServersWholeGroupWithIt)
{
    std::string server = VELMOR_TEST_SERVER;
    const ScratchFolder launcher("launcher");
    if (GetParam().throughLauncher) {
#ifdef _WIN32
        fs::path script = launcher.path() / "launch velmor.cmd";
        std::ofstream(script, std::ios::binary)
            << "@\"" << fs::path(VELMOR_TEST_SERVER).make_preferred().string() << "\"\r\n@echo ended\r\n";
#else
        fs::path script = launcher.path() / "launch velmor";
        // Not the last command, so that the shell cannot replace itself with the server.
        std::ofstream(script) << "#!/bin/sh\n'" VELMOR_TEST_SERVER "'\necho ended\n";
        fs::permissions(script, fs::perms::owner_all);
#endif
        server = script.string();
    }
    setServerScript("child");
    std::istringstream printed(outputOf(VELMOR_LAUNCH_AND_VANISH, server));
    long long group = 0, grandchild = 0;
    ASSERT_TRUE(printed >> group >> grandchild) << printed.str();
    const auto left = [&] { return serverProcesses(static_cast<ProcessId>(group)); };
    EXPECT_TRUE(eventually([&] { return left().empty(); })) << left().size() << " left";
    EXPECT_TRUE(eventually([&] { return !processAlive(static_cast<ProcessId>(grandchild)); }));
}

INSTANTIATE_TEST_SUITE_P(Launches, ControllerVanishingProgram,
    testing::Values(VanishCase{"Direct", false}, VanishCase{"ThroughLauncherScript", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The server reads nothing for longer than the stall time, then everything.
TEST(Controller, LinesWaitingForASlowServerArriveWholeInOrderWithOneNotice)
{
    const ScratchFolder folder("slow reader");
    fs::path received = folder.path() / "received";
    ServerRun run("sleep:4000;copyin:" + received.string());
    std::vector<std::size_t> notices;
    run.controller->OnInputStalled = [&](server::TVelmorController&, std::size_t waiting) {
        notices.push_back(waiting);
    };
    run.start();

    // More than the pipe holds, so that the rest of it and the next lines wait in the queue.
    const std::string big = std::string(100000, 'x') + "\r\n";
    run.controller->Send(big);
    run.controller->Send("status\r\n");
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return !notices.empty(); }, 10s));
    run.controller->Send("more\r\n");
    const std::string expected = big + "status\r\n" + "more\r\n";
    ASSERT_TRUE(run.mainThread->serveUntil([&] { return readFile(received).size() >= expected.size(); }, 10s));
    run.mainThread->serveFor(100ms);
    EXPECT_EQ(readFile(received), expected);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_GT(notices[0], 0u);
    EXPECT_LT(notices[0], big.size() + 8);
}

TEST(Controller, ALineThatWouldTakeTheQueueOver1MiBIsRefusedWhole)
{
    const ScratchFolder folder("refused");
    fs::path received = folder.path() / "received";
    ServerRun run("sleep:1500;copyin:" + received.string());
    run.start();
    const std::string first(600000, 'a');
    const std::string second(600000, 'b');
    run.controller->Send(first);
    try {
        run.controller->Send(second);
        FAIL() << "a queue of more than 1 MiB was taken";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("not sent"), std::string::npos) << error.what();
    }
    run.controller->Send("status\r\n");
    const std::string expected = first + "status\r\n";
    ASSERT_TRUE(eventually([&] { return readFile(received).size() >= expected.size(); }, 10s));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(readFile(received), expected);
}

TEST(Controller, StopDropsWaitingInputAndEndsItsThreads)
{
    const auto stopWithInputWaiting = [](ServerRun& run) {
        run.start();
        run.controller->Send(std::string(500000, 'x'));
        run.controller->Stop();
    };
#ifdef _WIN32
    // The first run leaves handles that the C++ runtime and Wine keep for later ones; they belong
    // to no run.
    {
        ServerRun first("");
        stopWithInputWaiting(first);
    }
#endif
    ServerRun run("");
    ASSERT_TRUE(eventually([] { return childProcesses().empty(); }));
    const auto before = openDescriptors();
    stopWithInputWaiting(run);
#ifndef _WIN32
    // Under Wine the count moves with handles its runtime makes lazily (seen failing about one run
    // in two with nothing of ours left open); the Linux run checks the count.
    EXPECT_TRUE(eventually([&] { return openDescriptors() == before; }));
#endif
}

struct LaunchFailure {
    const char* name;
    std::string exePath;
    std::string workDir;
    std::string expectedMessage;
};

void PrintTo(const LaunchFailure& failure, std::ostream* out)
{
    *out << failure.name;
}

class ControllerFailedLaunch : public testing::TestWithParam<LaunchFailure> {};

TEST_P(ControllerFailedLaunch, RaisesAndLeavesNothingBehind)
{
    const LaunchFailure& failure = GetParam();
#ifdef _WIN32
    // The first failure leaves handles that the C++ runtime and Wine keep for later ones (an
    // exception's among them); they belong to no run.
    try {
        ServerRun("", failure.exePath, failure.workDir).start();
    } catch (const std::runtime_error&) {
    }
#endif
    // Servers and pumps of earlier tests are released in the background: let them go first.
    ASSERT_TRUE(eventually([] { return childProcesses().empty(); }));
    std::set<int> descriptorsBefore;
    ASSERT_TRUE(eventually([&] {
        auto now = openDescriptors();
        std::this_thread::sleep_for(300ms);
        descriptorsBefore = openDescriptors();
        return now == descriptorsBefore;
    }));
    {
        ServerRun run("", failure.exePath, failure.workDir);
        run.connectOutput();
        try {
            run.start();
            FAIL() << "Start succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), failure.expectedMessage);
        }
        EXPECT_FALSE(run.controller->IsRunning());
        run.controller->Stop();
    }
    // The pump closes its read ends when it ends, on its own thread. Not counted under Wine, whose
    // runtime makes handles lazily.
#ifndef _WIN32
    EXPECT_TRUE(eventually([&] { return openDescriptors() == descriptorsBefore; }));
#endif
    EXPECT_TRUE(childProcesses().empty());
}

// Made once for the whole program, and removed when it ends.
const ScratchFolder launchFolder("launch");
const fs::path notExecutable = [] {
    fs::path file = launchFolder.path() / "plain file";
    std::ofstream(file) << "no program\n";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    return file;
}();

#ifdef _WIN32
// The system's texts come in the system's language; the test checks that the right one is named.
std::string launchFailure(const std::string& path, unsigned long error, const std::string& where = "")
{
    return "Cannot start \"" + path + "\"" + (where.empty() ? "" : " in \"" + where + "\"") + ": "
        + platform::systemErrorText(static_cast<int>(error), path);
}

// A folder as the program is left out: Windows refuses it as access denied, Wine as an invalid handle.
INSTANTIATE_TEST_SUITE_P(Causes, ControllerFailedLaunch,
    testing::Values(
        LaunchFailure{"Missing", "C:\\nonexistent\\velmor.exe", "",
            launchFailure("C:\\nonexistent\\velmor.exe", ERROR_PATH_NOT_FOUND)},
        LaunchFailure{"NotExecutable", notExecutable.string(), "",
            launchFailure(notExecutable.string(), ERROR_BAD_EXE_FORMAT)},
        LaunchFailure{"MissingWorkDir", VELMOR_TEST_SERVER, "C:\\nonexistent\\",
            launchFailure(VELMOR_TEST_SERVER, ERROR_DIRECTORY, "C:\\nonexistent\\")}),
    [](const auto& info) { return std::string(info.param.name); });
#else
INSTANTIATE_TEST_SUITE_P(Causes, ControllerFailedLaunch,
    testing::Values(
        LaunchFailure{"Missing", "/nonexistent/velmor", "",
            "Cannot start \"/nonexistent/velmor\": No such file or directory"},
        LaunchFailure{"NotExecutable", notExecutable.string(), "",
            "Cannot start \"" + notExecutable.string() + "\": Permission denied"},
        LaunchFailure{"Folder", notExecutable.parent_path().string(), "",
            "Cannot start \"" + notExecutable.parent_path().string() + "\": Permission denied"},
        LaunchFailure{"MissingWorkDir", VELMOR_TEST_SERVER, "/nonexistent/",
            "Cannot start \"" VELMOR_TEST_SERVER "\" in \"/nonexistent/\": No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

} // namespace
