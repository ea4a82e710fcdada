#include "console/ConsoleTail.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <deque>
#include <limits>

namespace console::test {
namespace {

// A console of fixed-width characters: each row holds `Columns` bytes, each row is 1 high.
struct TFixedWidthConsole {
    const TranscriptStore& Store;
    std::size_t Columns;
    // The pieces laid out, top to bottom.
    std::deque<std::string> Lines;

    TConsoleTail LayOut(std::size_t budget, double rows)
    {
        return LayOutTail(Store, budget, rows, [&](std::size_t from, std::size_t to) {
            Lines.push_front(Store.bytes(from, to));
            return static_cast<double>(std::max<std::size_t>(1, (to - from + Columns - 1) / Columns));
        });
    }
};

TEST(ConsoleTail, AnEmptyTranscriptLaysOutNothing)
{
    TranscriptStore store;
    TFixedWidthConsole console{store, 10, {}};
    const TConsoleTail tail = console.LayOut(4096, 5);
    EXPECT_TRUE(console.Lines.empty());
    EXPECT_EQ(tail.Height, 0);
    EXPECT_EQ(tail.FirstByte, 0u);
    EXPECT_EQ(TailTop(tail, 3, 5), 3);
}

TEST(ConsoleTail, TakesTheLastLinesThatFillTheAreaBottomUp)
{
    TranscriptStore store;
    store.append("one\r\ntwo\nthree is long enough to wrap\rfour\n");
    TFixedWidthConsole console{store, 10, {}};
    const TConsoleTail tail = console.LayOut(4096, 4);
    // "three..." takes three rows; with the empty last line the area's four are full.
    EXPECT_EQ(console.Lines, (std::deque<std::string>{"three is long enough to wrap", "four", ""}));
    EXPECT_EQ(tail.Height, 5);
    EXPECT_EQ(tail.FirstByte, 9u);
    // Text that no longer fits ends at the bottom of the area.
    EXPECT_EQ(TailTop(tail, 2, 4), 1);
}

TEST(ConsoleTail, TextThatFitsStartsAtTheTop)
{
    TranscriptStore store;
    store.append("a\nb");
    TFixedWidthConsole console{store, 10, {}};
    const TConsoleTail tail = console.LayOut(4096, 10);
    EXPECT_EQ(console.Lines, (std::deque<std::string>{"a", "b"}));
    EXPECT_EQ(tail.FirstByte, 0u);
    EXPECT_EQ(TailTop(tail, 2, 10), 2);
}

// A growing line without a break is laid out from a point that moves in steps of half the budget,
// on a character's first byte, so its wrapping stays put while it grows.
TEST(ConsoleTail, AHugeLineIsLaidOutFromAStepInItsTailOnACharacterStart)
{
    TranscriptStore store;
    std::string line;
    for (int i = 0; i < 10000; ++i)
        line += "\xe2\x82\xac";  // three bytes each
    store.append("head\n" + line);
    TFixedWidthConsole console{store, 80, {}};
    const std::size_t budget = 4096;
    const TConsoleTail tail = console.LayOut(budget, 20);
    ASSERT_EQ(console.Lines.size(), 1u);
    const std::size_t step = budget / 2;
    const std::size_t stepStart = 5 + (line.size() - step) / step * step;
    EXPECT_GE(tail.FirstByte, stepStart);
    EXPECT_LT(tail.FirstByte, stepStart + 3);
    EXPECT_EQ((tail.FirstByte - 5) % 3, 0u);
    EXPECT_LE(tail.BytesRead, budget);
}

// However many lines there are and however high the area, a frame reads a bounded number of bytes.
TEST(ConsoleTail, ManyShortLinesCostBoundedWork)
{
    TranscriptStore store;
    std::string lines;
    for (int i = 0; i < 100000; ++i)
        lines += "ab\n";
    store.append(lines);
    TFixedWidthConsole console{store, 80, {}};
    const TConsoleTail tail = console.LayOut(4096, 1e9);
    EXPECT_GE(tail.BytesRead, 4 * 4096u);
    EXPECT_LE(tail.BytesRead, 4 * 4096u + 2);
    EXPECT_LT(console.Lines.size(), 5000u);
    EXPECT_GT(tail.FirstByte, 0u);
}

TEST(ConsoleTail, TheBudgetCoversTheAreaInNarrowTwoByteCharactersWithinItsLimits)
{
    const TConsoleMetrics metrics{8, 16};
    // (640 / 4 + 1) columns x (480 / 16 + 2) rows, twice.
    EXPECT_EQ(TailByteBudget(metrics, 640, 480), 2u * 161 * 32);
    EXPECT_EQ(TailByteBudget(metrics, 10, 10), 4096u);
    EXPECT_EQ(TailByteBudget(TConsoleMetrics{}, 1e6, 1e6), 8u * 1024 * 1024);
}

TEST(ConsoleTail, TheScrollBarShowsTheShareInViewAtTheEndScaledToFitAnInt)
{
    const TConsoleScrollBar small = ScrollBarFor(1000, 100);
    EXPECT_EQ(small.Hidden, 900);
    EXPECT_EQ(small.PageStep, 100);
    EXPECT_EQ(ScrollBarFor(0, 0).PageStep, 1);
    const std::size_t huge = std::numeric_limits<std::size_t>::max() - 1;
    const TConsoleScrollBar big = ScrollBarFor(huge, 4096);
    EXPECT_LE(big.Hidden, INT_MAX / 2);
    EXPECT_GT(big.Hidden, INT_MAX / 8);  // scaled no further than it must be
    EXPECT_GE(big.PageStep, 1);
}

} // namespace
} // namespace console::test
