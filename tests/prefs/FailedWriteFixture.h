#pragma once

// A settings file with old bytes on disk and a change in memory that a write must put there.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace prefs::test {

inline const std::string kOldBytes = "[Server]\r\nExePath=/opt/velmor/old\r\n\r\n; kept by hand\r\n";
inline const std::string kNewBytes = "[Server]\r\nExePath=/opt/velmor/new-and-longer-than-before\r\n\r\n";

// Names in the folder that look like leftovers of a cut-short write but are not.
inline const std::vector<std::string> kNotLeftovers = {
    ".Other.ini.AbCd1234",
    ".VelmorWrapper.ini.AbCd-234",
    ".VelmorWrapper.ini.AbCd123",
    ".VelmorWrapper.ini.AbCd12345",
    "VelmorWrapper.ini.AbCd1234",
};

// The change, which makes kNewBytes of kOldBytes.
inline void ChangeSettings(TSettingsFile& settings)
{
    settings.WriteString("Server", "ExePath", "/opt/velmor/new-and-longer-than-before");
}

class FailedWriteTest : public ::testing::Test {
protected:
    FailedWriteTest() { WriteBytes(Path(), kOldBytes); }

    std::string Path() const { return folder_.File("VelmorWrapper.ini"); }
    std::string ExpectedError(const std::string& reason) const
    {
        return "Cannot create file \"" + Path() + "\". " + reason;
    }

    // After a write cut short before its new file took the old one's place: the orphaned
    // temporary file holds the new content in full and is in nobody's way, and the next write
    // that succeeds takes it away.
    void ExpectOneOrphanThatTheNextWriteRemoves()
    {
        const std::vector<std::string> entries = folder_.Entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_TRUE(entries[0].starts_with(".VelmorWrapper.ini.")) << entries[0];
        EXPECT_EQ(ReadBytes(folder_.File(entries[0])), kNewBytes);

        TSettingsFile next(Path());
        ChangeSettings(next);
        next.UpdateFile();
        EXPECT_EQ(ReadBytes(Path()), kNewBytes);
        EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"VelmorWrapper.ini"});
    }

    TTempFolder folder_;
};

} // namespace prefs::test
