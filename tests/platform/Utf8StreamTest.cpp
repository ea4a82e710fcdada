#include "platform/Utf8Stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::TUtf8Stream;

namespace {

std::string taken(const std::vector<std::string>& chunks)
{
    TUtf8Stream stream;
    std::string text;
    for (const std::string& chunk : chunks)
        text += stream.take(chunk);
    return text;
}

// Each text with what Qt's UTF-8 decoder shows for it decoded whole: one U+FFFD for every byte
// that is not part of a valid character.
struct Case {
    std::string text;
    std::string shown;
};
const std::vector<Case> Cases = {
    {"plain ASCII text that is longer than one word\r\n", "plain ASCII text that is longer than one word\r\n"},
    {"h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80 end", "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80 end"},
    {"bad lead \x80 and \xFF and \xC0\xAF overlong",
        "bad lead \xEF\xBF\xBD and \xEF\xBF\xBD and \xEF\xBF\xBD\xEF\xBF\xBD overlong"},
    {"cut \xE2\x82 short, \xF0\x9F\x98 too",
        "cut \xEF\xBF\xBD\xEF\xBF\xBD short, \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD too"},
    {"surrogate \xED\xA0\x80 and beyond \xF4\x90\x80\x80 and \xF5\x80",
        "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD and beyond "
        "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD and \xEF\xBF\xBD\xEF\xBF\xBD"},
    {std::string("a\0b\xC3\xA9", 5), std::string("a\0b\xC3\xA9", 5)},
    // Past the long ASCII runs that are checked many bytes at a time.
    {std::string(40, 'a') + "\xC3\xA9" + std::string(30, 'b') + "\xFF" + std::string(33, 'c'),
        std::string(40, 'a') + "\xC3\xA9" + std::string(30, 'b') + "\xEF\xBF\xBD" + std::string(33, 'c')},
};

} // namespace

// However the stream is cut into chunks, it shows what the whole text decoded at once shows.
TEST(Utf8StreamTest, EveryChunkingShowsTheTextDecodedWhole)
{
    for (const auto& [text, whole] : Cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(taken({text}), whole);
        for (std::size_t cut = 0; cut <= text.size(); ++cut)
            EXPECT_EQ(taken({text.substr(0, cut), text.substr(cut)}), whole) << "cut at " << cut;
        std::vector<std::string> bytes;
        for (char byte : text)
            bytes.emplace_back(1, byte);
        EXPECT_EQ(taken(bytes), whole);
    }
}

TEST(Utf8StreamTest, ValidTextIsPassedOnWithoutACopy)
{
    TUtf8Stream stream;
    const std::string text = "h\xC3\xA9llo\n";
    EXPECT_EQ(stream.take(text).data(), text.data());
}

TEST(Utf8StreamTest, ACharacterSplitOverChunksComesWithTheSecond)
{
    TUtf8Stream stream;
    EXPECT_EQ(stream.take("a\xE2\x82"), "a");
    EXPECT_EQ(stream.take("\xAC" "b"), "\xE2\x82\xAC" "b");
}
