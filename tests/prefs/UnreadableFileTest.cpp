// A settings file that exists but cannot be read: the program goes on with empty settings,
// says why once, and never replaces that file.
#include "PrefsTestSupport.h"
#include "platform/SystemError.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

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
            }}),
    [](const auto& info) { return std::string(info.param.Name); });
#endif

} // namespace
} // namespace prefs::test
