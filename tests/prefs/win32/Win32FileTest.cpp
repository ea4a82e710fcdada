// The settings file on Windows: read-only files, folders that take no new files, files other
// programs hold open, leftovers of cut-short writes, and text in the ANSI code page.
#include "FailedWriteFixture.h"
#include "platform/SystemError.h"
#include "prefs/StorableValue.h"

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <stdexcept>

namespace prefs::test {
namespace {

using namespace std::string_literals;

void* OpenHeld(const std::string& path, DWORD access, DWORD share)
{
    const std::wstring wide = std::filesystem::path(path).wstring();
    return ::CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A handle that another program holds on a file, closed at the end of the test.
class THeldFile {
public:
    THeldFile(const std::string& path, DWORD access, DWORD share) : handle_(OpenHeld(path, access, share))
    {
        if (handle_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open " + path + ": " + platform::systemErrorText(::GetLastError()));
    }
    ~THeldFile() { ::CloseHandle(handle_); }
    THeldFile(const THeldFile&) = delete;
    THeldFile& operator=(const THeldFile&) = delete;

private:
    HANDLE handle_;
};

TEST_F(FailedWriteTest, ReadOnlyFileIsNeverReplaced)
{
    ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(Path()).c_str(), FILE_ATTRIBUTE_READONLY));
    TSettingsFile settings(Path());
    ChangeSettings(settings);
    EXPECT_EQ(UpdateError(settings), ExpectedError(platform::systemErrorText(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
    EXPECT_TRUE(::GetFileAttributesW(std::filesystem::path(Path()).c_str()) & FILE_ATTRIBUTE_READONLY);

    // Once the operator makes it writable again, the next write goes through.
    ASSERT_TRUE(::SetFileAttributesW(std::filesystem::path(Path()).c_str(), FILE_ATTRIBUTE_NORMAL));
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

// Sets the folder's access list from SDDL text.
void SetFolderAccess(const std::filesystem::path& folder, const wchar_t* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        throw std::runtime_error("SDDL: " + platform::systemErrorText(::GetLastError()));
    const BOOL set = ::SetFileSecurityW(folder.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    ::LocalFree(descriptor);
    if (!set)
        throw std::runtime_error("SetFileSecurityW: " + platform::systemErrorText(::GetLastError()));
}

TEST_F(FailedWriteTest, FolderThatTakesNoNewFilesHasTheFileRewrittenInPlace)
{
    // Everyone may do anything in the folder except add a file to it.
    SetFolderAccess(folder_.Path(), L"D:P(D;;0x2;;;WD)(A;OICI;FA;;;WD)");
    const HANDLE probe = ::CreateFileW((folder_.Path() / "probe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        SetFolderAccess(folder_.Path(), L"D:P(A;OICI;FA;;;WD)");
        GTEST_SKIP() << "this system does not enforce folder access lists (Wine does not)";
    }
    TSettingsFile settings(Path());
    ChangeSettings(settings);
    const std::string error = UpdateError(settings);
    SetFolderAccess(folder_.Path(), L"D:P(A;OICI;FA;;;WD)");
    EXPECT_EQ(error, "no error");
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

TEST_F(FailedWriteTest, FileThatAnotherProgramReadsIsNotReplaced)
{
    TSettingsFile settings(Path());
    ChangeSettings(settings);
    {
        // Reading as this program itself does: other readers allowed, writers excluded.
        const THeldFile reader(Path(), GENERIC_READ, FILE_SHARE_READ);
        EXPECT_EQ(UpdateError(settings), ExpectedError(platform::systemErrorText(ERROR_SHARING_VIOLATION)));
        EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    }
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

TEST_F(FailedWriteTest, FileThatAnotherProgramHoldsAloneCannotBeReadAndIsLeftAlone)
{
    const THeldFile holder(Path(), GENERIC_READ | GENERIC_WRITE, 0);
    TSettingsFile settings(Path());
    const std::string reason = platform::systemErrorText(ERROR_SHARING_VIOLATION);
    EXPECT_EQ(settings.OpenError().value_or("none"), "Cannot open file \"" + Path() + "\". " + reason);
    EXPECT_EQ(settings.ReadString("Server", "ExePath", "default"), "default");
    ChangeSettings(settings);
    EXPECT_EQ(UpdateError(settings),
        ExpectedError("The existing file could not be read (" + reason + "), so it is left as it is"));
}

TEST_F(FailedWriteTest, WriteCutShortBeforeTheReplaceLeavesTheOldFileWhole)
{
    struct TCutShort {};
    TFaultyCalls calls;
    calls.BeforeRename = [] { throw TCutShort{}; };
    TSettingsFile settings(Path(), calls);
    ChangeSettings(settings);
    EXPECT_THROW(settings.UpdateFile(), TCutShort);
    EXPECT_EQ(ReadBytes(Path()), kOldBytes);
    ExpectOneOrphanThatTheNextWriteRemoves();
}

TEST_F(FailedWriteTest, WriteRemovesOnlyLeftoversOfItsOwnMaking)
{
    for (const char* name : {".VelmorWrapper.ini.00000000", ".VelmorWrapper.ini.AbCd1234"})
        WriteBytes(folder_.File(name), kNewBytes);
    for (const std::string& name : kNotLeftovers)
        WriteBytes(folder_.File(name), "not ours");
    // A folder with a leftover's name, and a file in a subfolder.
    std::filesystem::create_directory(folder_.File(".VelmorWrapper.ini.Folder12"));
    std::filesystem::create_directory(folder_.File("sub"));
    WriteBytes(folder_.File("sub/.VelmorWrapper.ini.AbCd1234"), "elsewhere");
    // The temporary file of another copy of the program that is writing at this moment.
    WriteBytes(folder_.File(".VelmorWrapper.ini.Writing1"), "half");
    const THeldFile writing(folder_.File(".VelmorWrapper.ini.Writing1"), GENERIC_WRITE, 0);

    TSettingsFile settings(Path());
    ChangeSettings(settings);
    settings.UpdateFile();

    std::vector<std::string> expected = kNotLeftovers;
    expected.insert(expected.end(),
        {".VelmorWrapper.ini.Folder12", ".VelmorWrapper.ini.Writing1", "VelmorWrapper.ini", "sub"});
    std::ranges::sort(expected);
    EXPECT_EQ(folder_.Entries(), expected);
    EXPECT_EQ(ReadBytes(folder_.File("sub/.VelmorWrapper.ini.AbCd1234")), "elsewhere");
    EXPECT_EQ(ReadBytes(Path()), kNewBytes);
}

TEST(SettingsFileWindowsTest, ReplacedFileKeepsItsAttributes)
{
    TTempFolder folder;
    const std::filesystem::path path = folder.Path() / "VelmorWrapper.ini";
    WriteBytes(path, "[S]\r\nk=1\r\n");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));

    TSettingsFile settings(path.string());
    settings.WriteString("S", "k", "2");
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=2\r\n\r\n");
    EXPECT_TRUE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(SettingsFileWindowsTest, WorksInAFolderWhoseNameTheAnsiCodePageCannotHold)
{
    TTempFolder folder;
    const std::filesystem::path inner = folder.Path() / std::filesystem::path(u8"\u65E5\u672C-\u0100");
    std::filesystem::create_directory(inner);
    const std::u8string innerName = (inner / "VelmorWrapper.ini").u8string();
    const std::string path(innerName.begin(), innerName.end());

    TSettingsFile settings(path);
    settings.WriteString("Window", "FontSize", "9");
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(inner / "VelmorWrapper.ini"), "[Window]\r\nFontSize=9\r\n\r\n");
    EXPECT_EQ(TSettingsFile(path).ReadInteger("Window", "FontSize", 8), 9);
}

// Values travel as UTF-8 inside the program and as the ANSI code page in the file.
class AnsiCodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::GetACP() != 1252)
            GTEST_SKIP() << "the cases are written for code page 1252; this system's is " << ::GetACP();
    }
    TTempFolder folder_;
};

TEST_F(AnsiCodePageTest, ValuesAreWrittenAndReadInTheAnsiCodePage)
{
    const std::string path = folder_.File("VelmorWrapper.ini");
    TSettingsFile settings(path);
    settings.WriteString("Server", "ExePath", "C:\\Velmor \xC3\xA9t\xC3\xA9\\server.exe");  // "été"
    settings.UpdateFile();
    EXPECT_EQ(ReadBytes(path), "[Server]\r\nExePath=C:\\Velmor \xE9t\xE9\\server.exe\r\n\r\n");

    WriteBytes(path, "[Window]\r\nFontName=Caf\xE9 \x80\r\n");
    EXPECT_EQ(TSettingsFile(path).ReadString("Window", "FontName", ""), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST_F(AnsiCodePageTest, PathsTheCodePageCannotHoldAreNotStorable)
{
    EXPECT_TRUE(IsStorableValue("C:\\Velmor \xC3\xA9t\xC3\xA9\\server.exe"));
    // Japanese, a letter with a macron (best-fit would make it "A"), and text that is not UTF-8.
    for (const std::string& value : {"C:\\\xE6\x97\xA5\xE6\x9C\xAC\\server.exe"s, "C:\\\xC4\x80\\server.exe"s,
             "C:\\\xC3\\server.exe"s})
        EXPECT_FALSE(IsStorableValue(value)) << value;
}

} // namespace
} // namespace prefs::test
