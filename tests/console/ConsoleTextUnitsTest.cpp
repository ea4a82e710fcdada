#include "console/ConsoleTextUnits.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace console::test {
namespace {

TranscriptStore storeOf(std::string_view text)
{
    TranscriptStore store;
    store.append(text);
    return store;
}

std::string textOf(const TranscriptStore& store, TTextSpan span)
{
    return store.bytes(span.Start, span.End);
}

// The units one after another, as moving a position over them one at a time finds them.
std::vector<std::string> walk(const TranscriptStore& store, TTextUnit unit)
{
    std::vector<std::string> units;
    std::size_t pos = 0;
    while (pos < store.size()) {
        const std::size_t from = pos;
        EXPECT_EQ(MoveOverUnits(store, pos, unit, 1), 1);
        units.push_back(store.bytes(from, pos));
    }
    return units;
}

struct TUnitCase {
    const char* Name;
    std::string Text;
    TTextUnit Unit;
    std::vector<std::string> Units;
};

void PrintTo(const TUnitCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ConsoleTextUnitWalk : public ::testing::TestWithParam<TUnitCase> {};

// Forward over every unit, then back from the end: the same boundaries both ways, and each unit
// is what UnitAround says holds each of its bytes.
TEST_P(ConsoleTextUnitWalk, FindsTheSameUnitsForwardBackAndFromInside)
{
    const TUnitCase& c = GetParam();
    const TranscriptStore store = storeOf(c.Text);
    ASSERT_EQ(walk(store, c.Unit), c.Units);

    std::size_t pos = store.size();
    std::vector<std::string> backwards;
    while (pos > 0) {
        const std::size_t to = pos;
        ASSERT_EQ(MoveOverUnits(store, pos, c.Unit, -1), -1);
        backwards.insert(backwards.begin(), store.bytes(pos, to));
    }
    EXPECT_EQ(backwards, c.Units);

    std::size_t start = 0;
    for (const std::string& unit : c.Units) {
        for (std::size_t at = start; at < start + unit.size(); ++at)
            EXPECT_EQ(textOf(store, UnitAround(store, c.Unit, at)), unit) << "from byte " << at;
        start += unit.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Units, ConsoleTextUnitWalk,
    ::testing::Values(
        TUnitCase{"CharactersOfSeveralBytesAndBreaks", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n",
            TTextUnit::Character,
            {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\r", "\n"}},
        TUnitCase{"WordsTakeTheBlanksBehindThem", "  say  h\xC3\xA9llo, world!\r\n> ", TTextUnit::Word,
            {"  ", "say  ", "h\xC3\xA9llo", ", ", "world", "!", "\r\n", "> "}},
        TUnitCase{"WordsOfPunctuationAndDigits", "[12:00:01] <op> ok...\n\n", TTextUnit::Word,
            {"[", "12", ":", "00", ":", "01", "] ", "<", "op", "> ", "ok", "...", "\n", "\n"}},
        TUnitCase{"LinesEndAtLfCrLfAndALoneCr", "one\r\ntwo\rthree\n\nlast", TTextUnit::Line,
            {"one\r\n", "two\r", "three\n", "\n", "last"}},
        TUnitCase{"TheDocumentIsOneUnit", "one\r\ntwo", TTextUnit::Document, {"one\r\ntwo"}}),
    [](const auto& info) { return info.param.Name; });

TEST(ConsoleTextUnits, ALineLongerThanAPieceIsWalkedInTheSamePiecesBothWays)
{
    const std::string longLine = std::string(200 * 1024, 'x') + "\r\n";
    const TranscriptStore store = storeOf("before\n" + longLine + "after");
    const std::vector<std::string> forward = walk(store, TTextUnit::Line);
    ASSERT_GE(forward.size(), 4u);
    EXPECT_EQ(forward.front(), "before\n");
    EXPECT_EQ(forward.back(), "after");
    std::string joined;
    for (std::size_t i = 1; i + 1 < forward.size(); ++i) {
        EXPECT_LE(forward[i].size(), 128u * 1024) << "piece " << i;
        joined += forward[i];
    }
    EXPECT_EQ(joined, longLine);

    std::size_t pos = store.size();
    for (auto piece = forward.rbegin(); piece != forward.rend(); ++piece) {
        const std::size_t to = pos;
        ASSERT_EQ(MoveOverUnits(store, pos, TTextUnit::Line, -1), -1);
        EXPECT_EQ(to - pos, piece->size());
    }
    EXPECT_EQ(pos, 0u);
}

// At the end of the text: the line behind a final break is an empty unit that a range can reach;
// without one, the last unit is the one that holds the end.
TEST(ConsoleTextUnits, TheEndOfTheTextBelongsToTheLastUnitOrAnEmptyOne)
{
    const TranscriptStore open = storeOf("one\ntwo words");
    EXPECT_EQ(textOf(open, UnitAround(open, TTextUnit::Line, open.size())), "two words");
    EXPECT_EQ(textOf(open, UnitAround(open, TTextUnit::Word, open.size())), "words");
    EXPECT_EQ(UnitAround(open, TTextUnit::Character, open.size()), (TTextSpan{open.size(), open.size()}));

    const TranscriptStore closed = storeOf("one\n");
    EXPECT_EQ(UnitAround(closed, TTextUnit::Line, closed.size()), (TTextSpan{4, 4}));

    const TranscriptStore empty;
    for (TTextUnit unit : {TTextUnit::Character, TTextUnit::Word, TTextUnit::Line, TTextUnit::Document}) {
        EXPECT_EQ(UnitAround(empty, unit, 0), (TTextSpan{0, 0}));
        std::size_t pos = 0;
        EXPECT_EQ(MoveOverUnits(empty, pos, unit, 3), 0);
        EXPECT_EQ(MoveOverUnits(empty, pos, unit, -3), 0);
    }
}

struct TMoveCase {
    const char* Name;
    TTextSpan From;
    TTextUnit Unit;
    int Count;
    int Moved;
    std::string Result;
};

void PrintTo(const TMoveCase& c, std::ostream* out)
{
    *out << c.Name;
}

class ConsoleTextSpanMove : public ::testing::TestWithParam<TMoveCase> {};

// A range moves as the system's text ranges do: a range that is not empty is put on the start of
// its unit, moved by whole units and becomes the unit it lands on; the count says how far it got.
TEST_P(ConsoleTextSpanMove, LandsOnTheUnitAndCountsTheUnitsMoved)
{
    const TranscriptStore store = storeOf("first line\r\nsecond line here\r\nlast");
    const TMoveCase& c = GetParam();
    TTextSpan span = c.From;
    EXPECT_EQ(MoveSpan(store, span, c.Unit, c.Count), c.Moved);
    EXPECT_EQ(textOf(store, span), c.Result);
}

INSTANTIATE_TEST_SUITE_P(Moves, ConsoleTextSpanMove,
    ::testing::Values(
        // "first line\r\n" is 0..12, "second line here\r\n" 12..30, "last" 30..34.
        TMoveCase{"ALineDownFromInsideOne", {3, 5}, TTextUnit::Line, 1, 1, "second line here\r\n"},
        TMoveCase{"TwoLinesDown", {0, 12}, TTextUnit::Line, 2, 2, "last"},
        TMoveCase{"PastTheLastLineMovesAsFarAsThereAreLines", {0, 12}, TTextUnit::Line, 5, 2, "last"},
        TMoveCase{"NotPastTheLastLine", {30, 34}, TTextUnit::Line, 1, 0, "last"},
        TMoveCase{"ALineUpFromTheMiddleOfTheLast", {32, 33}, TTextUnit::Line, -1, -1, "second line here\r\n"},
        TMoveCase{"NotBeforeTheFirstLine", {0, 12}, TTextUnit::Line, -1, 0, "first line\r\n"},
        TMoveCase{"AWordOnFromInsideOne", {13, 14}, TTextUnit::Word, 1, 1, "line "},
        TMoveCase{"AWordBackOverALineBreak", {12, 19}, TTextUnit::Word, -2, -2, "line"},
        TMoveCase{"ThreeCharacters", {0, 1}, TTextUnit::Character, 3, 3, "s"},
        TMoveCase{"AnEmptyRangeMovesItsPosition", {12, 12}, TTextUnit::Word, 2, 2, ""}),
    [](const auto& info) { return info.param.Name; });

TEST(ConsoleTextUnits, AnEmptyRangeMovesToTheEndOfTheTextAndAnEmptyLastLineIsALine)
{
    const TranscriptStore store = storeOf("one\ntwo\n");
    TTextSpan caret{4, 4};
    EXPECT_EQ(MoveSpan(store, caret, TTextUnit::Word, 5), 2);
    EXPECT_EQ(caret, (TTextSpan{8, 8}));

    TTextSpan line{0, 4};
    EXPECT_EQ(MoveSpan(store, line, TTextUnit::Line, 5), 2);
    EXPECT_EQ(line, (TTextSpan{8, 8}));
    // There it is an empty range, which moves as a position does.
    EXPECT_EQ(MoveSpan(store, line, TTextUnit::Line, -1), -1);
    EXPECT_EQ(line, (TTextSpan{4, 4}));
}

TEST(ConsoleTextUnits, ExpandingAndMovingOneEnd)
{
    const TranscriptStore store = storeOf("say hello\nworld");
    EXPECT_EQ(textOf(store, ExpandedToUnit(store, {5, 5}, TTextUnit::Word)), "hello");
    EXPECT_EQ(textOf(store, ExpandedToUnit(store, {5, 12}, TTextUnit::Line)), "say hello\n");
    EXPECT_EQ(textOf(store, ExpandedToUnit(store, {5, 12}, TTextUnit::Document)), "say hello\nworld");
    EXPECT_EQ(textOf(store, ExpandedToUnit(store, {2, 6}, TTextUnit::Character)), "y");

    TTextSpan span{4, 4};
    EXPECT_EQ(MoveSpanEnd(store, span, true, TTextUnit::Word, 2), 2);
    EXPECT_EQ(textOf(store, span), "hello\n");
    // The start moved past the end takes the end along.
    EXPECT_EQ(MoveSpanEnd(store, span, false, TTextUnit::Line, 1), 1);
    EXPECT_EQ(span, (TTextSpan{10, 10}));
    EXPECT_EQ(MoveSpanEnd(store, span, true, TTextUnit::Document, 1), 1);
    EXPECT_EQ(textOf(store, span), "world");
    EXPECT_EQ(MoveSpanEnd(store, span, true, TTextUnit::Character, 1), 0);

    SetSpanEnd(span, true, 2);
    EXPECT_EQ(span, (TTextSpan{2, 2}));
}

// A range kept by a client over a Clear lies past the text, or inside a character of new text.
TEST(ConsoleTextUnits, ARangeFromBeforeAClearIsBroughtBackIntoTheText)
{
    TranscriptStore store = storeOf("a long first transcript\n");
    TTextSpan stale{10, 20};
    store.clear();
    store.append("\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(ClampedSpan(store, stale), (TTextSpan{5, 5}));
    EXPECT_EQ(ClampedSpan(store, {1, 4}), (TTextSpan{2, 5}));
    EXPECT_EQ(MoveSpan(store, stale, TTextUnit::Character, -1), -1);
    EXPECT_EQ(textOf(store, stale), "");
    EXPECT_EQ(stale, (TTextSpan{3, 3}));
}

} // namespace
} // namespace console::test
