// A write to disk that fails must leave the file on disk byte for byte and the settings in
// memory as they were, and report "Cannot create file "<path>". <reason>".
#include "FailedWriteFixture.h"
#include "platform/SystemError.h"

#include <stdexcept>

namespace prefs::test {
namespace {

using TCall = TFaultyCalls::TCall;

struct TFaultCase {
    const char* Name;
    TCall Call;
    int TSystemErrors::*Error;
    int Nth;
};

void PrintTo(const TFaultCase& c, std::ostream* out)
{
    *out << c.Name;
}

class InjectedFaultTest : public FailedWriteTest, public ::testing::WithParamInterface<TFaultCase> {};

TEST_P(InjectedFaultTest, LeavesFileAndMemoryAsTheyWere)
{
    const TFaultCase& c = GetParam();
    const int error = kErrors.*c.Error;
    TFaultyCalls calls;
    calls.MaxWriteChunk = 7;  // a failing write has already put part of the content down
    TSettingsFile settings(Path(), calls);
    ChangeSettings(settings);
    calls.FailFrom(c.Call, error, c.Nth);

    EXPECT_EQ(UpdateError(settings), ExpectedError(platform::systemErrorText(error)));
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});

    // Memory still holds the change, and the next write tries again.
    calls.Heal();
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

INSTANTIATE_TEST_SUITE_P(Faults, InjectedFaultTest,
    ::testing::Values(
        TFaultCase{"CreatingTemporaryFile", TCall::OpenNew, &TSystemErrors::ReadOnlyMedium, 1},
        TFaultCase{"DiskFullMidWrite", TCall::Write, &TSystemErrors::DiskFull, 3},
        TFaultCase{"Flushing", TCall::Flush, &TSystemErrors::DeviceError, 1},
        TFaultCase{"Renaming", TCall::Rename, &TSystemErrors::OtherDevice, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FailedWriteTest, InPlaceRewriteThatFailsPutsTheOldBytesBack)
{
    TFaultyCalls calls;
    calls.MaxWriteChunk = 7;
    TSettingsFile settings(Path(), calls);
    ChangeSettings(settings);
    calls.FailFrom(TCall::OpenNew, kErrors.AccessDenied);  // the folder takes no new file
    // The disk fills for a moment once the rewrite has got past the common start of old and new.
    calls.FailFrom(TCall::Write, kErrors.DiskFull, 6, 1);
    EXPECT_EQ(UpdateError(settings), ExpectedError(platform::systemErrorText(kErrors.DiskFull)));
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
}

TEST_F(FailedWriteTest, FolderThatIsAFile)
{
    const std::string path = folder_.File("not-a-folder/VelmorWrapper.ini");
    WriteBytes(folder_.File("not-a-folder"), "plain file");
    TSettingsFile settings(path);
    EXPECT_FALSE(settings.OpenError());
    ChangeSettings(settings);
    EXPECT_EQ(UpdateError(settings),
        "Cannot create file \"" + path + "\". " + platform::systemErrorText(kErrors.FileInThePath));
    EXPECT_EQ(ReadBytes(folder_.File("not-a-folder")), "plain file");
}

TEST_F(FailedWriteTest, DirectoryInPlaceOfTheFile)
{
    std::filesystem::remove(Path());
    std::filesystem::create_directory(Path());
    WriteBytes(folder_.File("VelmorWrapper.ini/inside"), "x");
    TSettingsFile settings(Path());
    ChangeSettings(settings);
    EXPECT_EQ(UpdateError(settings), ExpectedError(platform::systemErrorText(kErrors.DirectoryInTheWay)));
    EXPECT_EQ(ReadBytes(folder_.File("VelmorWrapper.ini/inside")), "x");
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
}

} // namespace
} // namespace prefs::test
