#pragma once

// A settings file with old bytes on disk and a change in memory that a write must put there.
#include "PrefsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace prefs::test {

inline const std::string kOldBytes = "[Server]\r\nExePath=/opt/velmor/old\r\n\r\n; kept by hand\r\n";
inline const std::string kNewBytes = "[Server]\r\nExePath=/opt/velmor/new-and-longer-than-before\r\n\r\n";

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

    TTempFolder folder_;
};

} // namespace prefs::test
