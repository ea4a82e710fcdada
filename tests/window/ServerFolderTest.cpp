// The folder the server starts in, taken from its path.
#include "window/ServerFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FolderCase {
    std::string path;
    std::string folder;
};

TEST(ServerFolder, EndsAtTheLastSeparatorAndIsEmptyWithoutOne)
{
    const FolderCase cases[] = {
        {"/srv/velmor/velmor_server", "/srv/velmor/"},
        {"/velmor_server", "/"},
        {"velmor_server", ""},
        {"", ""},
#ifdef _WIN32
        {"C:\\Games\\Velmor\\velmor.exe", "C:\\Games\\Velmor\\"},
        {"C:/Games/Velmor/velmor.exe", "C:/Games/Velmor/"},
        {"\\\\host\\share\\velmor.exe", "\\\\host\\share\\"},
        // A drive without a folder: the server starts in that drive's current folder.
        {"C:velmor.exe", "C:"},
        {"C:Games\\velmor.exe", "C:Games\\"},
#else
        // Neither is a separator here: both are ordinary characters of a file name.
        {"/srv/C:velmor", "/srv/"},
        {"C:velmor", ""},
        {"a\\b", ""},
#endif
    };
    for (const FolderCase& c : cases)
        EXPECT_EQ(window::WorkingDirectoryOf(c.path), c.folder) << c.path;
}

} // namespace
