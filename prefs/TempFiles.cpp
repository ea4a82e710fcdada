#include "prefs/TempFiles.h"

#include "platform/UniqueFd.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prefs {

namespace {

constexpr std::string_view kSuffixLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 8;

std::string Prefix(std::string_view name)
{
    std::string prefix = ".";
    prefix += name;
    prefix += '.';
    return prefix;
}

bool IsTempFileName(std::string_view entry, std::string_view prefix) noexcept
{
    if (entry.size() != prefix.size() + kSuffixLength || !entry.starts_with(prefix))
        return false;
    return std::ranges::all_of(entry.substr(prefix.size()),
        [](char c) { return kSuffixLetters.find(c) != std::string_view::npos; });
}

struct TCloseDir {
    // Closing a listing that was only read has nothing to report.
    void operator()(DIR* dir) const noexcept { static_cast<void>(::closedir(dir)); }
};

// Removes the entry if it is a regular file that no write holds.
void RemoveIfLeftOver(int folderFd, const char* entry)
{
    const platform::UniqueFd fd(::openat(folderFd, entry, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    // Held by the write of another copy of the program: not a leftover.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return;
    // A failure leaves the file for the next write to try again; the settings are written.
    static_cast<void>(::unlinkat(folderFd, entry, 0));
}

} // namespace

std::string TempFileName(std::string_view name)
{
    static std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kSuffixLetters.size() - 1);
    std::string fileName = Prefix(name);
    for (std::size_t i = 0; i < kSuffixLength; ++i)
        fileName += kSuffixLetters[pick(generator)];
    return fileName;
}

void RemoveLeftoverTempFiles(const std::string& folder, std::string_view name)
{
    const std::unique_ptr<DIR, TCloseDir> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return;  // an unlistable folder keeps its leftovers; the settings are written
    const std::string prefix = Prefix(name);
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsTempFileName(entry->d_name, prefix))
            found.emplace_back(entry->d_name);
    }
    for (const std::string& entry : found)
        RemoveIfLeftOver(::dirfd(dir.get()), entry.c_str());
}

} // namespace prefs
