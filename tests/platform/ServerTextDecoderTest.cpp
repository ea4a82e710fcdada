#include "platform/ServerTextDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever the system, text made of ASCII and line breaks comes through unchanged, chunk by chunk.
TEST(ServerTextDecoderTest, AsciiComesThroughUnchanged)
{
    platform::ServerTextDecoder decoder;
    std::string shown;
    for (std::string_view chunk : {"Velmor 1.0\r\n", "ready", "\n> "})
        shown += decoder.take(chunk);
    EXPECT_EQ(shown, "Velmor 1.0\r\nready\n> ");
}

} // namespace
