#include "platform/ByteSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both ways of searching, the C library's where there is one and eight bytes at a time, against a
// byte-by-byte reference: the byte sought at every place of texts of up to three words and a few
// bytes, among bytes that differ from it in one bit (the high one included), so that a word's test
// that borrows across bytes would show.
TEST(ByteSearchTest, BothWaysFindWhatAByteByByteSearchFinds)
{
    for (const char sought : {'\0', '\n', '\r', '\x80'}) {
        for (const char filler : {'x', static_cast<char>(sought ^ 0x01), static_cast<char>(sought ^ 0x80),
                 static_cast<char>(0xFF)}) {
            for (std::size_t length = 0; length <= 27; ++length) {
                for (std::size_t place = 0; place <= length; ++place) {
                    std::string text(length, filler);
                    if (place < length)
                        text[place] = sought;
                    const std::string_view view = text;
                    const bool holds = view.find(sought) != std::string_view::npos;
                    EXPECT_EQ(platform::containsByte(view, sought), holds) << length << " " << place;
                    EXPECT_EQ(platform::detail::containsByteByWords(view, sought), holds) << length << " " << place;

                    // The last of it or CR, as the transcript looks for the last line break.
                    const char* begin = text.data();
                    const char* end = begin + text.size();
                    const std::size_t last = view.find_last_of(std::string{sought, '\r'});
                    const char* expected = last == std::string_view::npos ? nullptr : begin + last;
                    EXPECT_EQ(platform::lastOfEither(begin, end, sought, '\r'), expected) << length << " " << place;
                    EXPECT_EQ(platform::detail::lastOfEitherByWords(begin, end, sought, '\r'), expected)
                        << length << " " << place;
                }
            }
        }
    }
}

} // namespace
