#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace prefs::test {

struct TChildResult {
    int ExitCode = -1;   // -1 when the child did not exit normally
    std::string Output;  // what the body returned, passed back through a pipe
};

// Runs body in a forked child, so that it may drop privileges, lower resource limits or die
// without touching the test process.
TChildResult RunInChild(const std::function<std::string()>& body);

// Gives up root in a child so that permission bits apply; does nothing for other users.
void DropRootPrivileges();

// Hands path to the user DropRootPrivileges becomes, so that it is that user's own; does nothing
// for other users.
void GiveToUnprivilegedUser(const std::filesystem::path& path);

} // namespace prefs::test
