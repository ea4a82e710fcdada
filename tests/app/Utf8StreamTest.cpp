#include "app/Utf8Stream.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using app::TUtf8Stream;

namespace {

// The text decoded whole, as a UTF-8 decoder shows it.
std::string decodedByQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

std::string taken(const std::vector<std::string>& chunks)
{
    TUtf8Stream stream;
    std::string text;
    for (const std::string& chunk : chunks)
        text += stream.take(chunk);
    return text;
}

const std::vector<std::string> Texts = {
    "plain ASCII text that is longer than one word\r\n",
    "h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80 end",
    "bad lead \x80 and \xFF and \xC0\xAF overlong",
    "cut \xE2\x82 short, \xF0\x9F\x98 too",
    "surrogate \xED\xA0\x80 and beyond \xF4\x90\x80\x80 and \xF5\x80",
    std::string("a\0b\xC3\xA9", 5),
};

} // namespace

// However the stream is cut into chunks, it shows what the whole text decoded at once shows.
TEST(Utf8StreamTest, EveryChunkingShowsTheTextDecodedWhole)
{
    for (const std::string& text : Texts) {
        SCOPED_TRACE(text);
        const std::string whole = decodedByQt(text);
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
