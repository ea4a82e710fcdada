// A settings file that exists but cannot be read, or is plainly something else: the program goes
// on with empty settings, says why once, and never replaces that file.
#include "PrefsTestSupport.h"
#include "platform/SystemError.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace prefs::test {
namespace {

using TCall = TFaultyCalls::TCall;
using namespace std::string_literals;

struct TUnreadableCase {
    const char* Name;
    // Puts the unreadable thing at path and sets up calls; returns the system's reason.
    std::function<std::string(const std::string& path, TFaultyCalls& calls)> Make;
};

void PrintTo(const TUnreadableCase& c, std::ostream* out)
{
    *out << c.Name;
}

class UnreadableFileTest : public ::testing::TestWithParam<TUnreadableCase> {
protected:
    std::string Path() const { return folder_.File("VelmorWrapper.ini"); }
    TTempFolder folder_;
};

// What stands at path: its kind and, for regular files, its bytes.
std::string Describe(const std::string& path)
{
    const auto status = std::filesystem::symlink_status(path);
    switch (status.type()) {
    case std::filesystem::file_type::regular: return "file " + ReadBytes(path);
    case std::filesystem::file_type::symlink: return "link to " + std::filesystem::read_symlink(path).string();
    case std::filesystem::file_type::fifo: return "fifo";
    default: return "other";
    }
}

TEST_P(UnreadableFileTest, GivesEmptySettingsAndNeverReplacesTheFile)
{
    TFaultyCalls calls;
    const std::string reason = GetParam().Make(Path(), calls);
    const std::string before = Describe(Path());

    TSettingsFile settings(Path(), calls);
    EXPECT_EQ(settings.OpenError().value_or("none"), "Cannot open file \"" + Path() + "\". " + reason);
    EXPECT_EQ(settings.ReadString("Server", "ExePath", "default"), "default");

    settings.WriteString("Window", "FontSize", "8");
    calls.Heal();  // a later write must refuse even when the file has become readable
    try {
        settings.UpdateFile();
        ADD_FAILURE() << "the unreadable file was replaced";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + Path()
                + "\". The existing file could not be read (" + reason + "), so it is left as it is");
    }
    EXPECT_EQ(Describe(Path()), before);

    // Once the operator has taken the file away, nothing can be lost and the write goes ahead.
    std::filesystem::remove(Path());
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), "[Window]\r\nFontSize=8\r\n\r\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableFileTest,
    ::testing::Values(
        TUnreadableCase{"ReadFails",
            [](const std::string& path, TFaultyCalls& calls) {
                WriteBytes(path, "[Server]\r\nExePath=/opt/velmor/server\r\n");
                calls.FailFrom(TCall::Read, kErrors.DeviceError);
                return platform::systemErrorText(kErrors.DeviceError);
            }},
        TUnreadableCase{"Utf16LittleEndian",
            [](const std::string& path, TFaultyCalls&) {
                WriteBytes(path, "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\x31\0\r\0\n\0"s);
                return std::string("UTF-16 text is not supported");
            }},
        TUnreadableCase{"Utf16BigEndian",
            [](const std::string& path, TFaultyCalls&) {
                WriteBytes(path, "\xFE\xFF\0[\0S\0]\0\r\0\n\0k\0=\0\x31\0\r\0\n"s);
                return std::string("UTF-16 text is not supported");
            }},
        TUnreadableCase{"LargerThanOneMiB",
            [](const std::string& path, TFaultyCalls& calls) {
                // Good settings text but one byte too many. Reading is made to fail, so only a
                // refusal that reads nothing gives this reason.
                WriteBytes(path, "[Window]\r\nFontSize=9\r\n" + std::string(kMaxSettingsFileSize - 21, ' '));
                calls.FailFrom(TCall::Read, kErrors.DeviceError);
                return std::string(kTooLargeReason);
            }},
        TUnreadableCase{"NulFilled",
            [](const std::string& path, TFaultyCalls&) {
                WriteBytes(path, std::string(4096, '\0'));
                return std::string("The file holds NUL bytes, so it is not a settings file");
            }},
        TUnreadableCase{"NulInsideAValue",
            [](const std::string& path, TFaultyCalls&) {
                WriteBytes(path, "[Window]\r\nFontName=Courier\0New\r\n"s);
                return std::string("The file holds NUL bytes, so it is not a settings file");
            }}),
    [](const auto& info) { return std::string(info.param.Name); });

#ifndef _WIN32
INSTANTIATE_TEST_SUITE_P(PosixKinds, UnreadableFileTest,
    ::testing::Values(
        TUnreadableCase{"SymbolicLinkLoop",
            [](const std::string& path, TFaultyCalls&) {
                std::filesystem::create_symlink("VelmorWrapper.ini", path);
                return std::string("Too many levels of symbolic links");
            }},
        TUnreadableCase{"Fifo",
            [](const std::string& path, TFaultyCalls&) {
                if (::mkfifo(path.c_str(), 0644) != 0)
                    throw std::runtime_error("mkfifo: " + platform::systemErrorText(errno));
                return std::string("Not a regular file");
            }},
        TUnreadableCase{"NotUtf8",
            [](const std::string& path, TFaultyCalls&) {
                // A lead byte without its continuation, then a valid "é" that must not hide it.
                WriteBytes(path, "[Server]\r\nExePath=/opt/\xC3(velmor/caf\xC3\xA9\r\n"s);
                return std::string("The file holds bytes that are not UTF-8 text, so it is not a settings file");
            }}),
    [](const auto& info) { return std::string(info.param.Name); });
#endif

// Settings text of exactly size bytes: a font size, then a comment that fills it up.
std::string SettingsTextOfSize(std::size_t size)
{
    std::string text = "[Window]\r\nFontSize=9\r\n;";
    text.resize(size, 'x');
    return text;
}

class SettingsFileSizeTest : public ::testing::Test {
protected:
    std::string Path() const { return folder_.File("VelmorWrapper.ini"); }
    TTempFolder folder_;
};

TEST_F(SettingsFileSizeTest, FileOfExactlyOneMiBIsRead)
{
    WriteBytes(Path(), SettingsTextOfSize(kMaxSettingsFileSize));
    TSettingsFile settings(Path());
    EXPECT_FALSE(settings.OpenError());
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", 8), 9);
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), "[Window]\r\nFontSize=9\r\n\r\n");
}

TEST_F(SettingsFileSizeTest, SettingsThatWouldBeWrittenLargerThanOneMiBAreNotWritten)
{
    // Bare lines ending in LF alone take three bytes each once written with CR LF.
    std::string text = "[Window]\n";
    while (text.size() + 2 <= kMaxSettingsFileSize)
        text += "x\n";
    WriteBytes(Path(), text);
    TSettingsFile settings(Path());
    ASSERT_FALSE(settings.OpenError());
    settings.WriteString("Window", "FontSize", "9");
    EXPECT_EQ(UpdateError(settings),
        "Cannot create file \"" + Path() + "\". The settings would make a file larger than 1 MiB");
    EXPECT_EQ(ReadBytes(Path()), text);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
}

#ifndef _WIN32
// Grows the file by more than the limit while the first read runs, after its size was looked at.
class TGrowingFileCalls : public TFaultyCalls {
public:
    explicit TGrowingFileCalls(std::string path)
        : path_(std::move(path))
    {
    }
    ssize_t Read(int fd, void* buffer, size_t count) override
    {
        if (!grown_) {
            grown_ = true;
            std::ofstream(path_, std::ios::binary | std::ios::app) << std::string(kMaxSettingsFileSize, ' ');
        }
        return TFaultyCalls::Read(fd, buffer, count);
    }

private:
    std::string path_;
    bool grown_ = false;
};

TEST_F(SettingsFileSizeTest, FileThatGrowsPastOneMiBWhileReadIsRefused)
{
    WriteBytes(Path(), SettingsTextOfSize(64));
    TGrowingFileCalls calls(Path());
    TSettingsFile settings(Path(), calls);
    EXPECT_EQ(settings.OpenError().value_or("none"), "Cannot open file \"" + Path() + "\". " + std::string(kTooLargeReason));
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", 8), 8);
}
#endif

} // namespace
} // namespace prefs::test
