/*
 * Checks the parser that turns the text of a settings file into sections with their lines, and the
 * formatter that turns them back into text. The read cases each pin one rule of the accepted
 * syntax, and the write tests fix the single form that comes out. The last test joins both:
 * content must survive being written and read again.
 */
#include "prefs/IniText.h"

#include <gtest/gtest.h>

namespace prefs {
namespace {

struct TReadCase {
    const char* Name;
    std::string Text;
    // Sections in the order of the text, each with its name and its cleaned lines; a line stays
    // one string such as "key=value" and is not split into key and value.
    TIniContent Expected;
};

void PrintTo(const TReadCase& c, std::ostream* out)
{
    *out << c.Name;
}

class IniReadTest : public ::testing::TestWithParam<TReadCase> {};

TEST_P(IniReadTest, ReadsContent)
{
    EXPECT_EQ(ParseIniText(GetParam().Text), GetParam().Expected);
}

using namespace std::string_literals;

// Lines count only once a valid header has been seen, and a header must end with its bracket, so
// "[B] ; note" opens no section. Trimming takes control bytes such as \x01 and \x1f but leaves
// \x7f. The last case needs the s suffix, because a string made from a plain literal would end at
// the zero byte.
INSTANTIATE_TEST_SUITE_P(Rules, IniReadTest,
    ::testing::Values(
        TReadCase{"Empty", "", {}},
        TReadCase{"CommentsBlankLinesAndBlanksAroundEqualsVanish",
            "[S]\r\n; comment\r\n\r\n   \r\n  key  =  value  \r\n\t;indented comment\r\n",
            {{"S", {"key=value"}}}},
        TReadCase{"LinesBeforeFirstHeaderDropped", "a=1\r\nbare\r\n[S]\r\nb=2\r\n", {{"S", {"b=2"}}}},
        TReadCase{"HeaderWithTextAfterBracketIsALineOfThePreviousSection",
            "[A]\r\n[B] ; note\r\nk=v\r\n", {{"A", {"[B] ; note", "k=v"}}}},
        TReadCase{"HeaderWithTextAfterBracketBeforeAnySectionDropped", "[B] ; note\r\nk=v\r\n[C]\r\n", {{"C", {}}}},
        TReadCase{"HeaderNameTrimmedAndMayBeEmpty", "[  Window \t]\r\n[ ]\r\nk=v", {{"Window", {}}, {"", {"k=v"}}}},
        TReadCase{"DuplicateSectionsAndKeysAllKept", "[S]\r\nk=1\r\nK=2\r\n[s]\r\nk=3\r\n",
            {{"S", {"k=1", "K=2"}}, {"s", {"k=3"}}}},
        TReadCase{"BareLinesKeptTrimmed", "[S]\r\n  just words \r\nk=v\r\n", {{"S", {"just words", "k=v"}}}},
        TReadCase{"ValueIsEverythingAfterFirstEquals", "[S]\r\nk = a=b ; c\r\n=lonely\r\nempty=\r\n",
            {{"S", {"k=a=b ; c", "=lonely", "empty="}}}},
        TReadCase{"ControlBytesTrimmedLikeBlanks", "[S]\r\n\x01k\x1f=\x7fv\x02\r\n", {{"S", {"k=\x7fv"}}}},
        TReadCase{"CrLfLfAndLoneCrAllEndLines", "[S]\r\na=1\nb=2\rc=3\r\n\r\nd=4",
            {{"S", {"a=1", "b=2", "c=3", "d=4"}}}},
        TReadCase{"LfCrIsTwoLineEnds", "[S]\n\ra=1\n\r", {{"S", {"a=1"}}}},
        TReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[S]\r\nk=v\r\n", {{"S", {"k=v"}}}},
        TReadCase{"BytesPassedThrough", "[\xE4\xF6]\r\nk=\xC3\xA9t\xE9\0x\r\n"s, {{"\xE4\xF6", {"k=\xC3\xA9t\xE9\0x"s}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(IniWriteTest, WritesEachSectionWithHeaderLinesAndEmptyLineInCrLf)
{
    // A section without lines and one with an empty name are both legal content and must not be
    // skipped on writing.
    const TIniContent content{{"Window", {"FontName=Courier New", "bare"}}, {"", {}}, {"Server", {"ExePath="}}};
    EXPECT_EQ(FormatIniText(content),
        "[Window]\r\nFontName=Courier New\r\nbare\r\n\r\n"
        "[]\r\n\r\n"
        "[Server]\r\nExePath=\r\n\r\n");
    EXPECT_EQ(FormatIniText({}), "");
}

TEST(IniWriteTest, WrittenTextReadsBackToTheSameContent)
{
    // The text mixes line ends and has a byte-order mark, a comment, a repeated section and a line
    // that only looks like a header. The mark, the comment and the blanks around "=" are lost in
    // this first reading, so the comparisons start from the parsed content and not from this text.
    const TIniContent content = ParseIniText("\xEF\xBB\xBF[A]\nx = 1\r[B]]\r\n[B] c\r\n;c\r\n[A]\r\ny=\r\n");
    const std::string written = FormatIniText(content);
    EXPECT_EQ(ParseIniText(written), content);
    EXPECT_EQ(FormatIniText(ParseIniText(written)), written);
}

} // namespace
} // namespace prefs
