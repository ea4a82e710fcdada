#include "PrefsTestSupport.h"
#include "prefs/SettingsFile.h"

#include <gtest/gtest.h>

#include <optional>

namespace prefs::test {
namespace {

struct TNumberCase {
    const char* Text;
    std::optional<std::int32_t> Expected;  // nothing: the default comes back
};

void PrintTo(const TNumberCase& c, std::ostream* out)
{
    *out << '"' << c.Text << '"';
}

constexpr std::int32_t kDefault = 77;
constexpr std::int32_t kLowest = -2147483647 - 1;

class WholeNumberTest : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(WholeNumberTest, ReadIntegerConvertsOrGivesTheDefault)
{
    TTempFolder folder;
    TSettingsFile settings(folder.File("VelmorWrapper.ini"));
    settings.WriteString("Window", "FontSize", GetParam().Text);
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", kDefault), GetParam().Expected.value_or(kDefault))
        << "text: " << GetParam().Text;
}

INSTANTIATE_TEST_SUITE_P(Texts, WholeNumberTest,
    ::testing::Values(
        TNumberCase{"12", 12}, TNumberCase{"+12", 12}, TNumberCase{"012", 12}, TNumberCase{"$C", 12},
        TNumberCase{"$c", 12}, TNumberCase{"0xC", 12}, TNumberCase{"0XC", 12}, TNumberCase{"xC", 12},
        TNumberCase{"XC", 12}, TNumberCase{"  12", 12}, TNumberCase{"-12", -12}, TNumberCase{"0", 0},
        TNumberCase{"-0", 0}, TNumberCase{"0000000000012", 12}, TNumberCase{"2147483647", 2147483647},
        TNumberCase{"-2147483648", kLowest}, TNumberCase{"-$C", -12},
        // Hexadecimal is a 32-bit pattern: at most eight significant digits, wrapping to negative.
        TNumberCase{"$FFFFFFFF", -1}, TNumberCase{"$80000000", kLowest}, TNumberCase{"-$80000000", kLowest},
        TNumberCase{"-$FFFFFFFF", 1}, TNumberCase{"$000000000C", 12}, TNumberCase{"$100000000", std::nullopt},
        TNumberCase{"2147483648", std::nullopt}, TNumberCase{"-2147483649", std::nullopt},
        TNumberCase{"99999999999999999999", std::nullopt}, TNumberCase{"12pt", std::nullopt},
        TNumberCase{"12.0", std::nullopt}, TNumberCase{"1 2", std::nullopt}, TNumberCase{"12 ", std::nullopt},
        TNumberCase{"-", std::nullopt}, TNumberCase{"+", std::nullopt}, TNumberCase{"$", std::nullopt},
        TNumberCase{"0x", std::nullopt}, TNumberCase{"-$", std::nullopt}, TNumberCase{"", std::nullopt},
        TNumberCase{"+-1", std::nullopt}, TNumberCase{"- 1", std::nullopt}, TNumberCase{"$G", std::nullopt},
        TNumberCase{"0x-1", std::nullopt}, TNumberCase{"$$1", std::nullopt}, TNumberCase{"\t12", std::nullopt},
        TNumberCase{"\xEF\xBC\x91\xEF\xBC\x92", std::nullopt}));

TEST(WholeNumberAbsentTest, AbsentEntryGivesTheDefault)
{
    TTempFolder folder;
    TSettingsFile settings(folder.File("VelmorWrapper.ini"));
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", kDefault), kDefault);
    settings.WriteString("Window", "Other", "5");
    EXPECT_EQ(settings.ReadInteger("Window", "FontSize", kDefault), kDefault);
}

} // namespace
} // namespace prefs::test
