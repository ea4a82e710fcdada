// Failed writes that only POSIX systems have: permission bits, resource limits, a process
// that dies mid-write, and leftovers held with flock().
#include "FailedWriteFixture.h"
#include "PosixTestSupport.h"

#include "platform/UniqueFd.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace prefs::test {
namespace {

// Opens, changes and writes the settings as a user for whom permission bits count.
std::string UpdateErrorWithoutRoot(const std::string& path)
{
    const TChildResult child = RunInChild([&] {
        DropRootPrivileges();
        TSettingsFile settings(path);
        ChangeSettings(settings);
        return UpdateError(settings);
    });
    EXPECT_EQ(child.ExitCode, 0);
    return child.Output;
}

TEST_F(FailedWriteTest, ReadOnlyFolderAndFile)
{
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    ASSERT_EQ(::chmod(folder_.Path().c_str(), 0555), 0);
    EXPECT_EQ(UpdateErrorWithoutRoot(Path()), ExpectedError("Permission denied"));
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
}

TEST_F(FailedWriteTest, ReadOnlyFileInWritableFolderIsNeverReplaced)
{
    // The operator's own folder, and the operator's own file made read-only.
    GiveToUnprivilegedUser(folder_.Path());
    GiveToUnprivilegedUser(Path());
    ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Path().c_str(), &before), 0);

    EXPECT_EQ(UpdateErrorWithoutRoot(Path()), ExpectedError("Permission denied"));
    struct stat after {};
    ASSERT_EQ(::stat(Path().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "a new file was renamed into its place";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
}

TEST_F(FailedWriteTest, ReadOnlyFolderWithWritableFileIsRewrittenInPlace)
{
    ASSERT_EQ(::chmod(Path().c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder_.Path().c_str(), 0555), 0);
    EXPECT_EQ(UpdateErrorWithoutRoot(Path()), "no error");
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

TEST_F(FailedWriteTest, FileSizeLimitReachedMidWrite)
{
    const TChildResult child = RunInChild([&] {
        // The limit makes write() fail with EFBIG; its signal would end the child first.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{16, 16};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("setrlimit failed");
        TSettingsFile settings(Path());
        ChangeSettings(settings);
        return UpdateError(settings);
    });
    EXPECT_EQ(child.Output, ExpectedError("File too large"));
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
}

TEST_F(FailedWriteTest, ProcessEndingBeforeTheRenameLeavesTheOldFileWhole)
{
    constexpr int kDiedBeforeRename = 42;
    const TChildResult child = RunInChild([&] {
        TFaultyCalls calls;
        calls.BeforeRename = [] { ::_exit(kDiedBeforeRename); };
        TSettingsFile settings(Path(), calls);
        ChangeSettings(settings);
        settings.UpdateFile();
        return std::string("rename was reached and passed");
    });
    ASSERT_EQ(child.ExitCode, kDiedBeforeRename) << child.Output;
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    ExpectOneOrphanThatTheNextWriteRemoves();
}

TEST_F(FailedWriteTest, WriteRemovesOnlyLeftoversOfItsOwnMaking)
{
    const std::vector<std::string> leftovers = {".VelmorWrapper.ini.00000000", ".VelmorWrapper.ini.AbCd1234"};
    for (const std::string& name : leftovers)
        WriteBytes(folder_.File(name), kNewBytes);
    for (const std::string& name : kNotLeftovers)
        WriteBytes(folder_.File(name), "not ours");
    // A folder, a link and a file in a subfolder, each with a leftover's name.
    std::filesystem::create_directory(folder_.File(".VelmorWrapper.ini.Folder12"));
    std::filesystem::create_symlink(".Other.ini.AbCd1234", folder_.File(".VelmorWrapper.ini.Link1234"));
    std::filesystem::create_directory(folder_.File("sub"));
    WriteBytes(folder_.File("sub/.VelmorWrapper.ini.AbCd1234"), "elsewhere");
    // The temporary file of another copy of the program that is writing at this moment.
    WriteBytes(folder_.File(".VelmorWrapper.ini.Writing1"), "half");
    const platform::UniqueFd writing(::open(folder_.File(".VelmorWrapper.ini.Writing1").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(writing.get(), LOCK_EX), 0);

    TSettingsFile settings(Path());
    ChangeSettings(settings);
    settings.UpdateFile();

    std::vector<std::string> expected = kNotLeftovers;
    expected.insert(expected.end(), {".VelmorWrapper.ini.Folder12", ".VelmorWrapper.ini.Link1234",
                                        ".VelmorWrapper.ini.Writing1", "VelmorWrapper.ini", "sub"});
    std::ranges::sort(expected);
    EXPECT_EQ(folder_.Entries(), expected);
    EXPECT_EQ(ReadBytes(folder_.File("sub/.VelmorWrapper.ini.AbCd1234")), "elsewhere");
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

} // namespace
} // namespace prefs::test
