// The Windows decoder of the server's text: code-page bytes to UTF-8, whatever the chunks.
#include "platform/ServerTextDecoder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>

namespace {

using namespace std::string_literals;

struct TDecodeCase {
    const char* Name;
    unsigned CodePage;
    std::string Bytes;
    std::string Shown;  // UTF-8
};

void PrintTo(const TDecodeCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CodePageDecoderTest : public ::testing::TestWithParam<TDecodeCase> {};

TEST_P(CodePageDecoderTest, ShowsTheSameTextWhereverTheChunksAreCut)
{
    const TDecodeCase& c = GetParam();
    for (std::size_t cut = 0; cut <= c.Bytes.size(); ++cut) {
        platform::ServerTextDecoder decoder(c.CodePage);
        std::string shown(decoder.take(std::string_view(c.Bytes).substr(0, cut)));
        shown += decoder.take(std::string_view(c.Bytes).substr(cut));
        EXPECT_EQ(shown, c.Shown) << "cut after byte " << cut;
    }
    platform::ServerTextDecoder decoder(c.CodePage);
    std::string shown;
    for (const char byte : c.Bytes)
        shown += decoder.take(std::string_view(&byte, 1));
    EXPECT_EQ(shown, c.Shown) << "one byte at a time";
}

INSTANTIATE_TEST_SUITE_P(Texts, CodePageDecoderTest,
    ::testing::Values(
        // Double-byte characters, trail bytes that look like ASCII ("{", "T", "[", "o", "\"),
        // and a single-byte katakana.
        TDecodeCase{"ShiftJis", 932, "\x93\xfa\x96{\x8c\xea\x82\xcc\x83T\x81[\x83o\x81[\x95\\\xb1\r\n",
            "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe3\x82\xb5\xe3\x83\xbc\xe3\x83\x90\xe3\x83\xbc"
            "\xe8\xa1\xa8\xef\xbd\xb1\r\n"},
        // A lead byte without a trail is one replacement; the line break after it stays.
        TDecodeCase{"ShiftJisLeadWithoutTrail", 932, "ok\x93\r\n\x93\xfa", "ok\xef\xbf\xbd\r\n\xe6\x97\xa5"},
        TDecodeCase{"ShiftJisNulBytes", 932, "a\0\x93\0\x93\xfa\0"s, "a\0\xef\xbf\xbd\0\xe6\x97\xa5\0"s},
        TDecodeCase{"Western1252", 1252, "caf\xe9 \x80 5\xb0\r\n", "caf\xc3\xa9 \xe2\x82\xac 5\xc2\xb0\r\n"},
        TDecodeCase{"Utf8", CP_UTF8, "caf\xc3\xa9 \xe2\x82\xac \xff!\0"s, "caf\xc3\xa9 \xe2\x82\xac \xef\xbf\xbd!\0"s}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CodePageDecoderTest, TakesTheAnsiCodePageByDefault)
{
    platform::ServerTextDecoder ansi;
    platform::ServerTextDecoder explicitPage(::GetACP());
    const std::string bytes = "caf\xe9\r\n";
    EXPECT_EQ(std::string(ansi.take(bytes)), std::string(explicitPage.take(bytes)));
}

TEST(CodePageDecoderTest, RefusesCodePagesOfLongerCharacters)
{
    EXPECT_THROW(platform::ServerTextDecoder(54936), std::invalid_argument);  // GB18030
    EXPECT_THROW(platform::ServerTextDecoder(4), std::invalid_argument);      // none
}

} // namespace
