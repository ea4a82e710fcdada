#include "prefs/SettingsPath.h"

#include "platform/SystemError.h"
#include "prefs/FileErrorText.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prefs {

namespace {

// The home folder of the account the program runs as, for when $HOME is not set.
std::string AccountHome()
{
    std::vector<char> buffer(16384);
    struct passwd account {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &account, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    return found->pw_dir;
}

bool IsUnderUsr(const std::string& folder)
{
    return folder == "/usr" || folder.starts_with("/usr/");
}

// The user's settings folder by the XDG base-directory rules: $XDG_CONFIG_HOME when it is an
// absolute path (a relative one is ignored, as the rules ask), otherwise <home>/.config.
std::optional<std::string> ConfigHome(const char* xdgConfigHome, const char* home)
{
    if (xdgConfigHome && xdgConfigHome[0] == '/')
        return xdgConfigHome;
    if (home && home[0] != '\0')
        return std::string(home) + (std::string_view(home).ends_with('/') ? ".config" : "/.config");
    return std::nullopt;
}

} // namespace

std::optional<std::string> UserSettingsFolder()
{
    const char* home = std::getenv("HOME");
    std::string accountHome;
    if (!home || home[0] == '\0') {
        accountHome = AccountHome();
        home = accountHome.c_str();
    }
    return ConfigHome(std::getenv("XDG_CONFIG_HOME"), home);
}

bool FolderTakesSettings(const std::string& folder)
{
    // The system's own answer for this process (permissions, ACLs, read-only mounts), which for
    // root is yes almost everywhere; hence the exception for the package manager's /usr.
    return !IsUnderUsr(folder) && ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

void CreateFoldersFor(const std::string& path)
{
    // Each missing folder on the way is made for the user alone, as the XDG rules ask.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST)
            continue;
        throw std::runtime_error(CannotCreateFileText(path, platform::systemErrorText(errno)));
    }
}

} // namespace prefs
