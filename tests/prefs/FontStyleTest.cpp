/*
 * Checks the conversion between a set of font styles and its text form in both directions. Reading
 * is lenient about case, brackets, blanks, order and repeats, but a single unknown word raises an
 * error that names it. Writing gives one fixed form, and each written text is read back to prove
 * that the two directions agree.
 */
#include "prefs/FontStyle.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace prefs {
namespace {

using enum TFontStyle;

struct TStyleCase {
    const char* Text;
    TFontStyles Expected;
};

void PrintTo(const TStyleCase& c, std::ostream* out)
{
    *out << '"' << c.Text << '"';
}

class FontStyleReadTest : public ::testing::TestWithParam<TStyleCase> {};

TEST_P(FontStyleReadTest, ReadsTheSet)
{
    EXPECT_EQ(ParseFontStyles(GetParam().Text), GetParam().Expected) << GetParam().Text;
}

// Order and repeats do not matter because the result is a set. After a word, a whole run of
// commas, closing brackets and blanks is skipped, so "[fsBold,,]]]   ,fsItalic" still reaches
// fsItalic.
INSTANTIATE_TEST_SUITE_P(Texts, FontStyleReadTest,
    ::testing::Values(
        TStyleCase{"", {}}, TStyleCase{"[]", {}}, TStyleCase{"  [ ] ", {}},
        TStyleCase{"[fsBold]", {fsBold}},
        TStyleCase{"[fsBold,fsItalic,fsUnderline,fsStrikeOut]", {fsBold, fsItalic, fsUnderline, fsStrikeOut}},
        TStyleCase{"[fsbold,FSITALIC]", {fsBold, fsItalic}},
        TStyleCase{"[fsBold, fsItalic ,  fsUnderline]", {fsBold, fsItalic, fsUnderline}},
        TStyleCase{"fsItalic,fsBold", {fsBold, fsItalic}},
        TStyleCase{"fsStrikeOut fsBold", {fsBold, fsStrikeOut}},
        TStyleCase{"[fsBold,fsBold,fsbold]", {fsBold}},
        TStyleCase{"[[fsUnderline]]", {fsUnderline}},
        TStyleCase{"[fsBold,,]]]   ,fsItalic", {fsBold, fsItalic}},
        // Only blanks and "[" are skipped before the first word: a leading "," ends the reading.
        TStyleCase{",fsBold", {}}));

TEST(FontStyleReadTest, UnknownWordMakesTheWholeTextUnreadable)
{
    // The second text is the word the error must name, which also pins down where words end. A
    // semicolon or a tab does not separate words, and a "[" after the first word belongs to the
    // next one, while "]" does end a word, so "fsBold]x" fails on "x".
    const std::pair<const char*, const char*> cases[] = {
        {"[fsBold,fsHeavy]", "fsHeavy"},
        {"[bold]", "bold"},
        {"[fsBold;fsItalic]", "fsBold;fsItalic"},
        {"[fsBold\tfsItalic]", "fsBold\tfsItalic"},
        {"[fsBold,[fsItalic]", "[fsItalic"},
        {"fsBold]x", "x"},
        {"[fsBöld]", "fsBöld"},
    };
    for (const auto& [text, word] : cases) {
        try {
            ParseFontStyles(text);
            // This records the failure without leaving the loop, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "no error for " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Invalid property element: ") + word);
        }
    }
}

TEST(FontStyleWriteTest, WritesMembersInOrderInBrackets)
{
    const std::pair<TFontStyles, const char*> cases[] = {
        {{}, "[]"},
        {{fsBold}, "[fsBold]"},
        {{fsItalic, fsBold}, "[fsBold,fsItalic]"},
        {{fsStrikeOut, fsUnderline}, "[fsUnderline,fsStrikeOut]"},
        {{fsStrikeOut, fsUnderline, fsItalic, fsBold}, "[fsBold,fsItalic,fsUnderline,fsStrikeOut]"},
    };
    for (const auto& [styles, text] : cases) {
        EXPECT_EQ(FormatFontStyles(styles), text);
        EXPECT_EQ(ParseFontStyles(text), styles);
    }
}

} // namespace
} // namespace prefs
