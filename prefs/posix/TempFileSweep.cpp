#include "prefs/TempFiles.h"

#include "platform/UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prefs {

namespace {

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

void RemoveLeftoverTempFiles(const std::string& folder, std::string_view name)
{
    const std::unique_ptr<DIR, TCloseDir> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir)
        return;  // an unlistable folder keeps its leftovers; the settings are written
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (IsTempFileName(entry->d_name, name))
            found.emplace_back(entry->d_name);
    }
    for (const std::string& entry : found)
        RemoveIfLeftOver(::dirfd(dir.get()), entry.c_str());
}

} // namespace prefs
