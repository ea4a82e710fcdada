// The lock that keeps a second copy of the program off a settings file: held by one taker at a
// time, in this process or another, and free again once its holder is killed outright.
#include "platform/InstanceLock.h"
#include "platform/ServerProcess.h"
#include "tests/platform/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include "platform/win32/UniqueHandle.h"

#include <windows.h>
#else
#include <csignal>
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::InstanceLock;

namespace {

class InstanceLockTest : public testing::Test {
protected:
    platform::test::ScratchFolder scratch{"velmor-lock-"};
    const fs::path& folder = scratch.path();
    const std::string lockPath = (folder / "VelmorWrapper.ini.lock").string();
};

// The helper that takes the lock in a process of its own and holds it until it is killed.
class LockTaker {
public:
    explicit LockTaker(const std::string& path)
        : input(platform::makePipe())
        , output(platform::makePipe())
        , process(platform::ServerProcess::launch(VELMOR_HOLD_LOCK, "", input.read, output.write, output.write))
    {
        // Only the helper's ends stay open, so that its end shows as the end of its output.
        input.read.reset();
        output.write.reset();
        const std::string line = path + "\n";
        EXPECT_EQ(platform::writePipeSome(input.write, line), line.size());
    }

    // Its first line: "held", "refused" or "failed"; empty when it ended first.
    std::string outcome()
    {
        std::string text;
        std::array<char, 64> buffer;
        while (text.find('\n') == std::string::npos) {
            const std::size_t count = platform::readPipe(output.read, buffer);
            if (count == 0)
                break;
            text.append(buffer.data(), count);
        }
        return text.substr(0, text.find_first_of("\r\n"));
    }

    // As a crash or the operator's kill ends it: SIGKILL, or TerminateProcess.
    void killOutright()
    {
#ifdef _WIN32
        platform::win32::UniqueHandle handle(::OpenProcess(PROCESS_TERMINATE, FALSE, process.id()));
        ASSERT_TRUE(handle.valid()) << ::GetLastError();
        ASSERT_TRUE(::TerminateProcess(handle.get(), 9)) << ::GetLastError();
#else
        ASSERT_EQ(::kill(process.id(), SIGKILL), 0);
#endif
    }

private:
    platform::Pipe input;
    platform::Pipe output;
    platform::ServerProcess process;
};

// Tries until the lock comes, for ten seconds at most: the system lets go of a killed process's
// files a moment after the kill.
std::optional<InstanceLock> takeWithin10s(const std::string& path)
{
    const auto limit = std::chrono::steady_clock::now() + 10s;
    for (;;) {
        std::optional<InstanceLock> lock = InstanceLock::tryTake(path);
        if (lock || std::chrono::steady_clock::now() > limit)
            return lock;
        std::this_thread::sleep_for(20ms);
    }
}

TEST_F(InstanceLockTest, AHolderInAnotherProcessRefusesEveryOtherTakerUntilItIsKilled)
{
    LockTaker first(lockPath);
    ASSERT_EQ(first.outcome(), "held");
    EXPECT_FALSE(InstanceLock::tryTake(lockPath));
    LockTaker second(lockPath);
    EXPECT_EQ(second.outcome(), "refused");

    first.killOutright();
    std::optional<InstanceLock> mine = takeWithin10s(lockPath);
    ASSERT_TRUE(mine) << "the killed holder's lock stays";
    LockTaker third(lockPath);
    EXPECT_EQ(third.outcome(), "refused") << "held here now";
}

TEST_F(InstanceLockTest, ASecondTakeInTheSameProcessIsRefusedUntilTheFirstLetsGo)
{
    std::optional<InstanceLock> first = InstanceLock::tryTake(lockPath);
    ASSERT_TRUE(first);
    EXPECT_FALSE(InstanceLock::tryTake(lockPath));
    first.reset();
    EXPECT_TRUE(InstanceLock::tryTake(lockPath));
}

TEST_F(InstanceLockTest, AFileThatCannotBeMadeThrowsTheSystemsError)
{
    std::ofstream(folder / "plain file") << "x";
    for (const fs::path& path : {folder / "plain file" / "VelmorWrapper.ini.lock", folder / "missing" / "x.lock"}) {
        SCOPED_TRACE(path.string());
        EXPECT_THROW(InstanceLock::tryTake(path.string()), std::system_error);
    }
}

TEST_F(InstanceLockTest, EverySpellingOfAFolderNamesTheSameFile)
{
    fs::create_directory(folder / "sub");
    const std::string dir = folder.string();
    const std::string canonical = platform::canonicalFilePath(dir + "/VelmorWrapper.ini");
    std::vector<std::string> spellings = {dir + "/./VelmorWrapper.ini", dir + "/sub/../VelmorWrapper.ini"};
#ifdef _WIN32
    std::string shouted = dir;
    for (char& c : shouted)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    spellings.push_back(shouted + "\\VelmorWrapper.ini");
#else
    fs::create_directory_symlink(folder, folder / "link");
    spellings.push_back(dir + "/link/VelmorWrapper.ini");
#endif
    for (const std::string& spelling : spellings)
        EXPECT_EQ(platform::canonicalFilePath(spelling), canonical) << spelling;
    EXPECT_NE(platform::canonicalFilePath(dir + "/sub/VelmorWrapper.ini"), canonical);
    EXPECT_EQ(fs::path(canonical).filename(), "VelmorWrapper.ini");

    // A folder that is not there yet names nothing to resolve.
    const std::string missing = dir + "/missing/./VelmorWrapper.ini";
    EXPECT_EQ(platform::canonicalFilePath(missing), missing);
}

} // namespace
