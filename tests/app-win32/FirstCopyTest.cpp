// The first copy of the program on a settings file, played by this test with the program's own
// lock and window, and a later copy in a process of its own: the later one ends with exit code 0
// once the first's window has had the message and come to the front; with nobody holding the
// lock, the later copy takes it and runs.
#include "app-win32/FirstCopy.h"
#include "platform/ServerProcess.h"
#include "tests/platform/ScratchFolder.h"

#include "MessageServing.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TOutcome = prefs::TSettingsLock::TOutcome;

namespace {

class FirstCopyTest : public testing::Test {
protected:
    // Starts the later copy in the folder and serves this thread's messages until it has ended;
    // its exit code, or none when it did not end within ten seconds.
    std::optional<int> laterCopyEnds()
    {
        platform::Pipe input = platform::makePipe();
        platform::Pipe output = platform::makePipe();
        platform::ServerProcess later = platform::ServerProcess::launch(
            VELMOR_LATER_COPY, folder.string(), input.read, output.write, output.write);
        platform::ProcessWatch watch = later.watch();
        std::optional<platform::ProcessEnd> end;
        win32app::test::serveUntil([&] { return (end = watch.end()).has_value(); });
        if (!end)
            return std::nullopt;
        return end->exitCode;
    }

    std::string settings() const { return (folder / "VelmorWrapper.ini").string(); }

    platform::test::ScratchFolder scratch{"velmor-first-copy-"};
    const fs::path& folder = scratch.path();
};

TEST_F(FirstCopyTest, ALaterCopyEndsOnceTheFirstsWindowHasHadTheMessage)
{
    prefs::TSettingsLock first = win32app::LockSettingsFile(settings());
    ASSERT_EQ(first.Outcome, TOutcome::First);
    int broughtForward = 0;
    win32app::TFirstCopyWindow window(prefs::FirstCopyName(settings()), [&] { ++broughtForward; });
    ASSERT_TRUE(window.Window);
    for (int later = 1; later <= 2; ++later) {
        SCOPED_TRACE(later);
        EXPECT_EQ(laterCopyEnds(), 0);
        EXPECT_EQ(broughtForward, later);
    }
}

TEST_F(FirstCopyTest, WithNobodyHoldingTheLockTheLaterCopyTakesIt)
{
    // A first copy's window without the lock is one that is ending: the later copy runs.
    int broughtForward = 0;
    win32app::TFirstCopyWindow window(prefs::FirstCopyName(settings()), [&] { ++broughtForward; });
    EXPECT_EQ(laterCopyEnds(), 10);
    EXPECT_EQ(broughtForward, 0);
    EXPECT_FALSE(fs::exists(settings() + ".lock")) << "the system removes the lock file with its holder";
}

TEST_F(FirstCopyTest, NoFirstCopysWindowIsToldAtOnce)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(win32app::AskFirstCopyToFront(prefs::FirstCopyName(settings()), 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
}

} // namespace
