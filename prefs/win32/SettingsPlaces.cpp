#include "prefs/SettingsPath.h"

#include "platform/SystemError.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"
#include "prefs/FileErrorText.h"
#include "prefs/SettingsNames.h"
#include "prefs/TempFiles.h"

#include <windows.h>
#include <shlobj.h>

#include <stdexcept>

namespace prefs {

namespace {

// Where the folders that can be made begin: after "C:\" or after "\\server\share\".
std::size_t FirstMakeableFolder(const std::wstring& path)
{
    if (!path.starts_with(L"\\\\"))
        return path.find_first_of(L"\\/") + 1;
    const std::size_t share = path.find_first_of(L"\\/", 2);
    return share == std::wstring::npos ? path.size() : path.find_first_of(L"\\/", share + 1) + 1;
}

} // namespace

std::optional<std::string> UserSettingsFolder()
{
    PWSTR folder = nullptr;
    const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    std::optional<std::string> path;
    if (SUCCEEDED(result))
        path = platform::win32::utf8FromWide(folder);
    ::CoTaskMemFree(folder);
    return path;
}

bool FolderTakesSettings(const std::string& folder)
{
    // Neither the folder's read-only attribute nor its access list alone says whether a file can
    // be made there (a read-only medium, a share), so one is made: one of the save's temporary
    // names, gone when its handle closes, and swept by the next save if the process dies first.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring probe = platform::win32::wideFromUtf8(folder + TempFileName(kSettingsFileName));
        const platform::win32::UniqueHandle file(::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (file)
            return true;
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

void CreateFoldersFor(const std::string& path)
{
    const std::wstring wide = platform::win32::wideFromUtf8(path);
    for (std::size_t separator = wide.find_first_of(L"\\/", FirstMakeableFolder(wide)); separator != std::wstring::npos;
         separator = wide.find_first_of(L"\\/", separator + 1)) {
        const std::wstring folder = wide.substr(0, separator);
        // Something already there, a file in the way too, is left for the save to report.
        if (::CreateDirectoryW(folder.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS)
            continue;
        throw std::runtime_error(CannotCreateFileText(path, platform::systemErrorText(static_cast<int>(::GetLastError()))));
    }
}

} // namespace prefs
