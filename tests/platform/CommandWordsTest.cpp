#include "platform/CommandWords.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using platform::splitCommandWords;

namespace {

struct WordsCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
};

void PrintTo(const WordsCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandWordsSplit : public testing::TestWithParam<WordsCase> {};

TEST_P(CommandWordsSplit, GivesTheShellsWordsWithoutExpandingAnything)
{
    const platform::CommandWords split = splitCommandWords(GetParam().text);
    ASSERT_TRUE(split) << split.error;
    EXPECT_EQ(split.words, GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(Texts, CommandWordsSplit, testing::Values(
    WordsCase{"Empty", "", {}},
    WordsCase{"BlanksOnly", " \t \n ", {}},
    WordsCase{"BlanksAroundAndBetween", "  -Xmx2G\t nogui \n --port=25565  ", {"-Xmx2G", "nogui", "--port=25565"}},
    WordsCase{"SingleQuotesKeepEverything", R"('a  b' '\' '"$HOME"' '\\n')", {"a  b", "\\", "\"$HOME\"", "\\\\n"}},
    WordsCase{"DoubleQuotesKeepBlanks", "\"a  b\"\t\"c\"", {"a  b", "c"}},
    WordsCase{"DoubleQuotesTakeTheirFourEscapes", R"("\"" "\\" "\$HOME" "\`date\`")", {"\"", "\\", "$HOME", "`date`"}},
    WordsCase{"DoubleQuotesKeepOtherBackslashes", R"("C:\dir\n" "\a\'")", {"C:\\dir\\n", "\\a\\'"}},
    WordsCase{"BackslashLineEndDroppedInDoubleQuotes", "\"ab\\\ncd\"", {"abcd"}},
    WordsCase{"BackslashQuotesTheNextCharacter", R"(a\ b \' \" \\ \$x \a)", {"a b", "'", "\"", "\\", "$x", "a"}},
    WordsCase{"BackslashLineEndDroppedOutsideQuotes", "ab\\\ncd \\\n e", {"abcd", "e"}},
    WordsCase{"EmptyQuotesMakeEmptyWords", "'' \"\" x '' ", {"", "", "x", ""}},
    WordsCase{"QuotesJoinTheirNeighbours", R"(a'b c'"d e"f\ g a'')", {"ab cd ef g", "a"}},
    WordsCase{"QuoteInsideTheOtherQuotes", R"("it's" '"quoted"')", {"it's", "\"quoted\""}},
    WordsCase{"NothingExpanded", "$HOME ${X:-y} ~ ~/w *.jar ? [ab] $(id) `id` $((1+1))",
        {"$HOME", "${X:-y}", "~", "~/w", "*.jar", "?", "[ab]", "$(id)", "`id`", "$((1+1))"}},
    WordsCase{"OperatorsAndCommentsAreOrdinary", "a;b c|d e&&f >g <h #i 2>&1", {"a;b", "c|d", "e&&f", ">g", "<h", "#i", "2>&1"}},
    WordsCase{"Utf8Untouched", "w\xC3\xB6rld '\xE2\x82\xAC 1'", {"w\xC3\xB6rld", "\xE2\x82\xAC 1"}}
), [](const auto& info) { return std::string(info.param.name); });

struct ErrorCase {
    const char* name;
    std::string text;
    std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class CommandWordsRefusal : public testing::TestWithParam<ErrorCase> {};

TEST_P(CommandWordsRefusal, SaysWhatIsWrongAndGivesNoWords)
{
    const platform::CommandWords split = splitCommandWords(GetParam().text);
    EXPECT_FALSE(split);
    EXPECT_EQ(split.error, GetParam().error);
    EXPECT_TRUE(split.words.empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, CommandWordsRefusal, testing::Values(
    ErrorCase{"UnclosedSingleQuote", "nogui 'world", "the arguments have an unclosed single quote"},
    ErrorCase{"BackslashCannotCloseSingleQuotes", R"('it\'s')", "the arguments have an unclosed single quote"},
    ErrorCase{"UnclosedDoubleQuote", "\"a b", "the arguments have an unclosed double quote"},
    ErrorCase{"EscapedClosingDoubleQuote", R"("a\")", "the arguments have an unclosed double quote"},
    ErrorCase{"DoubleQuoteOpenedAfterAClosedOne", R"('a'"b)", "the arguments have an unclosed double quote"},
    ErrorCase{"TrailingBackslash", "a b\\", "the arguments end in a lone backslash"}
), [](const auto& info) { return std::string(info.param.name); });

} // namespace
