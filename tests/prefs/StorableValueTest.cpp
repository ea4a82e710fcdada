#include "prefs/StorableValue.h"

#include <gtest/gtest.h>

#include <string>

namespace prefs {
namespace {

TEST(StorableValue, TellsWhichValuesReadBackAsThemselves)
{
    using namespace std::string_literals;
    for (const std::string& value : {""s, "/opt/velmor/velmor server"s, "/opt/\"velmor\"/server"s,
             "/opt/v\xC3\xA9lmor/server"s, "/opt/velmor\tserver"s, "/opt/a=b;c[d]"s})
        EXPECT_TRUE(IsStorableValue(value)) << value;
    for (const std::string& value : {"/opt/velmor server "s, " /opt/velmor"s, "/opt/velmor\t"s,
             "/opt/velmor\nserver"s, "/opt/velmor\rserver"s, "/opt/x\r\n[Window]\r\nFontSize=99"s,
             "/opt/velmor\0server"s, "/opt/velmor\xE9/server"s})
        EXPECT_FALSE(IsStorableValue(value)) << value;
}

} // namespace
} // namespace prefs
