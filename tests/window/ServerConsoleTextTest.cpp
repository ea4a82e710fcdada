#include "window/ServerConsoleText.h"

#include <gtest/gtest.h>

#include <string>

namespace window::test {
namespace {

TEST(ServerConsoleText, LeavesOutNulBytesAndShowsTheRestOfTheChunk)
{
    TServerConsoleText text;
    EXPECT_EQ(text.Output(std::string("a\0b\0", 4)), "ab");
    EXPECT_EQ(text.Error(std::string("\0", 1)), "");
    EXPECT_EQ(text.Output("plain"), "plain");
}

// Each stream has its own decoder: a character split over two chunks of one stream shows whole,
// whatever the other stream sends in between.
TEST(ServerConsoleText, ACharacterSplitOverTwoChunksOfOneStreamShowsWhole)
{
    TServerConsoleText text;
    EXPECT_EQ(text.Output("caf\xc3"), "caf");
    EXPECT_EQ(text.Error("x\xe2\x82"), "x");
    EXPECT_EQ(text.Output("\xa9!"), "\xc3\xa9!");
    EXPECT_EQ(text.Error("\xac"), "\xe2\x82\xac");
}

TEST(ServerConsoleText, ANewRunKeepsNothingOfTheLast)
{
    TServerConsoleText text;
    EXPECT_EQ(text.Output("\xc3"), "");
    text.Reset();
    EXPECT_EQ(text.Output("a"), "a");
}

} // namespace
} // namespace window::test
