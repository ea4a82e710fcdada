#include "console/ConsoleWrap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace console::test {
namespace {

// The rows of `text` in a console of fixed-width characters, `columns` wide, tabs every 4.
std::vector<std::string> rowsOf(const std::string& text, double columns)
{
    std::vector<std::string> rows;
    for (const TConsoleRow& row : WrapLine(text, columns, 4, [](char32_t) { return 1.0; }))
        rows.push_back(text.substr(row.From, row.To - row.From));
    return rows;
}

struct WrapCase {
    const char* name;
    std::string text;
    double columns;
    std::vector<std::string> rows;
};

void PrintTo(const WrapCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ConsoleWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(ConsoleWrap, BreaksAtBlanksAndInsideWordsTooWideForARow)
{
    EXPECT_EQ(rowsOf(GetParam().text, GetParam().columns), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConsoleWrap,
    testing::Values(WrapCase{"AnEmptyLineIsOneEmptyRow", "", 10, {""}},
        WrapCase{"ALineThatFitsIsOneRow", "hello", 5, {"hello"}},
        WrapCase{"BreaksBehindTheLastBlankThatFits", "one two three", 9, {"one two ", "three"}},
        WrapCase{"BlanksHangAtTheRowsEnd", "ab    cd", 3, {"ab    ", "cd"}},
        WrapCase{"AWordWiderThanARowBreaksAnywhere", "abcdefgh", 3, {"abc", "def", "gh"}},
        WrapCase{"ALongWordAfterABlankStartsItsOwnRow", "ab abcdefg", 4, {"ab ", "abcd", "efg"}},
        WrapCase{"ATabReachesTheNextStop", "a\tb", 4, {"a\t", "b"}},
        WrapCase{"TextAfterATabFitsUpToTheWidth", "a\tb", 5, {"a\tb"}},
        WrapCase{"NoRowIsEmptyEvenWhenNothingFits", "ab", 0, {"a", "b"}},
        WrapCase{"CharactersStayWhole", "\xc3\xa9\xc3\xa9\xe2\x82\xac", 2, {"\xc3\xa9\xc3\xa9", "\xe2\x82\xac"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsoleWrapWidths, EachCharacterTakesTheWidthItIsGiven)
{
    // Wide characters (two columns) next to narrow ones.
    const std::string text = "a\xe4\xb8\xad\xe6\x96\x87" "b";
    const auto rows = WrapLine(text, 3, 8, [](char32_t code) { return code > 0x2E80 ? 2.0 : 1.0; });
    EXPECT_EQ(rows, (std::vector<TConsoleRow>{{0, 4}, {4, 8}}));
}

} // namespace
} // namespace console::test
