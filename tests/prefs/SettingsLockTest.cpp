// A start on a settings file: the first copy takes the lock beside it, a later one asks the holder
// to come to the front until it answers, or takes the lock once the holder has gone, or gives up;
// a lock that cannot be made lets the program run without the check.
#include "prefs/SettingsLock.h"

#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>

namespace {

using namespace std::chrono_literals;
using prefs::TSettingsLock;
using TOutcome = TSettingsLock::TOutcome;

class SettingsLockTest : public testing::Test {
protected:
    // What a later copy's asks answer, one after the other; false once they run out.
    prefs::TAskFirstCopy askAnswering(std::vector<bool> answers)
    {
        return [this, answers](std::chrono::milliseconds) {
            const std::size_t ask = asks++;
            return ask < answers.size() && answers[ask];
        };
    }

    prefs::test::TTempFolder folder;
    const std::string settings = folder.File("VelmorWrapper.ini");
    int asks = 0;
};

TEST_F(SettingsLockTest, TheFirstCopyTakesTheLockBesideTheSettingsInFoldersItMakes)
{
    const std::string nested = (folder.Path() / "VelmorWrapper" / "deeper" / "VelmorWrapper.ini").string();
    TSettingsLock first = prefs::LockSettingsFile(nested, askAnswering({}));
    EXPECT_EQ(first.Outcome, TOutcome::First);
    EXPECT_TRUE(first.Runs());
    EXPECT_EQ(asks, 0);
    EXPECT_EQ(prefs::SettingsLockPath(nested), nested + ".lock");
    EXPECT_TRUE(std::filesystem::exists(nested + ".lock"));
    EXPECT_FALSE(platform::InstanceLock::tryTake(nested + ".lock")) << "held by the first copy";
}

TEST_F(SettingsLockTest, ALaterCopyAsksTheHolderUntilItAnswersAndThenEnds)
{
    TSettingsLock first = prefs::LockSettingsFile(settings, askAnswering({}));
    ASSERT_EQ(first.Outcome, TOutcome::First);

    // The first is still starting: nobody listens for the first two asks.
    TSettingsLock later = prefs::LockSettingsFile(settings, askAnswering({false, false, true}));
    EXPECT_EQ(later.Outcome, TOutcome::HandedOver);
    EXPECT_FALSE(later.Runs());
    EXPECT_FALSE(later.Lock);
    EXPECT_EQ(asks, 3);
}

TEST_F(SettingsLockTest, ALaterCopyTakesTheLockOnceTheHolderHasGone)
{
    TSettingsLock first = prefs::LockSettingsFile(settings, askAnswering({}));
    ASSERT_EQ(first.Outcome, TOutcome::First);
    // The holder is ending as the later copy asks: no answer, and its lock goes.
    TSettingsLock later = prefs::LockSettingsFile(settings, [&](std::chrono::milliseconds) {
        ++asks;
        first.Lock.reset();
        return false;
    });
    EXPECT_EQ(later.Outcome, TOutcome::First);
    EXPECT_TRUE(later.Lock);
    EXPECT_EQ(asks, 1);
}

TEST_F(SettingsLockTest, AHolderThatNeverAnswersEndsTheLaterCopyAfterTheWaitAndSaysSo)
{
    TSettingsLock first = prefs::LockSettingsFile(settings, askAnswering({}));
    ASSERT_EQ(first.Outcome, TOutcome::First);
    testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    TSettingsLock later = prefs::LockSettingsFile(settings, askAnswering({}), 300ms);
    const auto took = std::chrono::steady_clock::now() - started;
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(later.Outcome, TOutcome::NoAnswer);
    EXPECT_FALSE(later.Runs());
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);
    EXPECT_GE(asks, 2) << "asked again while waiting";
    EXPECT_NE(told.find("does not answer"), std::string::npos) << told;
}

TEST_F(SettingsLockTest, ALockThatCannotBeMadeLetsTheProgramRunWithoutTheCheckAndSaysWhy)
{
    // Where the folder should be, a file: neither the folder nor the lock can be made.
    std::ofstream(folder.File("blocked")) << "x";
    for (const std::string& path : {folder.File("blocked") + "/VelmorWrapper.ini",
             (folder.Path() / "blocked" / "deeper" / "VelmorWrapper.ini").string()}) {
        SCOPED_TRACE(path);
        testing::internal::CaptureStderr();
        TSettingsLock start = prefs::LockSettingsFile(path, askAnswering({true}));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(start.Outcome, TOutcome::Unchecked);
        EXPECT_TRUE(start.Runs());
        EXPECT_EQ(asks, 0);
        EXPECT_NE(told.find(path + ".lock"), std::string::npos) << told;
        EXPECT_NE(told.find("Running without the check"), std::string::npos) << told;
    }
}

TEST_F(SettingsLockTest, TheFirstCopysNameIsTheSameForEverySpellingOfTheFile)
{
    std::filesystem::create_directory(folder.Path() / "other");
    const std::string name = prefs::FirstCopyName(settings);
    EXPECT_TRUE(std::regex_match(name, std::regex("VelmorWrapper-[0-9a-f]{16}"))) << name;
    EXPECT_EQ(prefs::FirstCopyName(folder.File("other") + "/../VelmorWrapper.ini"), name);
    EXPECT_NE(prefs::FirstCopyName(folder.File("other") + "/VelmorWrapper.ini"), name);
}

} // namespace
