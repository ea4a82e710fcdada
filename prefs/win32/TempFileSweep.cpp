#include "prefs/TempFiles.h"

#include "platform/win32/UniqueHandle.h"
#include "platform/win32/WideText.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace prefs {

namespace {

using platform::win32::wideFromUtf8;

struct TFindClose {
    // Closing a search that was only read has nothing to report.
    void operator()(HANDLE search) const noexcept { static_cast<void>(::FindClose(search)); }
};

// Removes the file unless a write holds it: the temporary file of a write in progress shares
// nothing, so this open fails on it. Otherwise the file goes when the handle closes.
void RemoveIfLeftOver(const std::wstring& path)
{
    // A failure leaves the file for the next write to try again; the settings are written.
    const platform::win32::UniqueHandle file(::CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
        FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

} // namespace

void RemoveLeftoverTempFiles(const std::string& folder, std::string_view name)
{
    const std::wstring wideFolder = wideFromUtf8(folder);
    const std::wstring pattern = wideFolder + wideFromUtf8("." + std::string(name) + ".*");
    WIN32_FIND_DATAW entry{};
    const HANDLE first = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (first == INVALID_HANDLE_VALUE)
        return;  // none there, or an unlistable folder that keeps its leftovers; the settings are written
    const std::unique_ptr<void, TFindClose> search(first);
    std::vector<std::wstring> found;
    do {
        const bool plainFile = !(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
        if (plainFile && IsTempFileName(platform::win32::utf8FromWide(entry.cFileName), name))
            found.push_back(wideFolder + entry.cFileName);
    } while (::FindNextFileW(search.get(), &entry));
    for (const std::wstring& path : found)
        RemoveIfLeftOver(path);
}

} // namespace prefs
