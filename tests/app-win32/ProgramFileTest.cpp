// What the shell and Windows read from the built program file: the version resource that the
// file's properties show, and the manifest that Windows applies before the program runs.
#include "platform/win32/WideText.h"
#include "window/ProgramNotice.h"
#include "window/ProgramTexts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

const wchar_t ProgramFile[] = L"" VELMOR_PROGRAM_FILE;
const std::string Version = VELMOR_PROJECT_VERSION;

TEST(ProgramFile, VersionResourceStatesTheProgramItsMakersAndOneVersion)
{
    const DWORD size = ::GetFileVersionInfoSizeW(ProgramFile, nullptr);
    ASSERT_NE(size, 0u) << "no version resource, error " << ::GetLastError();
    std::vector<char> info(size);
    ASSERT_TRUE(::GetFileVersionInfoW(ProgramFile, 0, size, info.data()));

    const struct {
        const wchar_t* name;
        std::string expected;
    } fields[] = {
        {L"CompanyName", VELMOR_COMPANY_NAME},
        {L"FileDescription", "VelmorWrapper: a window for the Velmor server console"},
        // The About box's notice, its copyright sign intact.
        {L"LegalCopyright", window::CopyrightText},
        {L"ProductName", "VelmorWrapper"},
        {L"ProductVersion", Version},
        {L"FileVersion", Version},
    };
    for (const auto& field : fields) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + field.name;
        void* value = nullptr;
        UINT length = 0;
        ASSERT_TRUE(::VerQueryValueW(info.data(), path.c_str(), &value, &length) && length > 0)
            << platform::win32::utf8FromWide(field.name) << " is missing";
        EXPECT_EQ(platform::win32::utf8FromWide(static_cast<const wchar_t*>(value)), field.expected)
            << platform::win32::utf8FromWide(field.name);
    }

    void* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\", &fixed, &length));
    const auto* numbers = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    const std::string numbered = std::to_string(HIWORD(numbers->dwFileVersionMS)) + "." +
        std::to_string(LOWORD(numbers->dwFileVersionMS));
    EXPECT_EQ(numbered, Version);
    EXPECT_EQ(numbers->dwProductVersionMS, numbers->dwFileVersionMS);
    EXPECT_EQ(numbers->dwProductVersionLS, numbers->dwFileVersionLS);
}

struct ModuleCloser {
    void operator()(HMODULE module) const { ::FreeLibrary(module); }
};

TEST(ProgramFile, ManifestRunsItAsTheUserWhoStartedIt)
{
    const std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleCloser> module(
        ::LoadLibraryExW(ProgramFile, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    ASSERT_TRUE(module) << "error " << ::GetLastError();
    const HRSRC resource = ::FindResourceW(module.get(), CREATEPROCESS_MANIFEST_RESOURCE_ID, RT_MANIFEST);
    ASSERT_TRUE(resource) << "no manifest";
    const HGLOBAL loaded = ::LoadResource(module.get(), resource);
    ASSERT_TRUE(loaded);
    const std::string manifest(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module.get(), resource));

    EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)"), std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find(R"(name="VelmorWrapper" version=")" + Version + ".0.0\""), std::string::npos) << manifest;
}

} // namespace
