// The decoder of the server's text when memory runs short: the chunk that met it is dropped, and
// the stream goes on as if that chunk had never come.
#include "tests/faults/FaultInjection.h"

#include "platform/Utf8Stream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>

namespace {

const std::string Euro = "\xE2\x82\xAC";

TEST(DecoderFaults, ACharacterSplitOverChunksSurvivesAJoinWithoutMemory)
{
    platform::TUtf8Stream stream;
    const std::string before(4000, 'a');
    EXPECT_EQ(stream.take(before + Euro.substr(0, 2)), before);
    const std::string rest = Euro.substr(2) + std::string(4000, 'b');
    {
        faults::TScopedThreadFault noMemory("operator new", ENOMEM);
        EXPECT_THROW(stream.take(rest), std::bad_alloc);
    }
    // The character's start is still waiting for its end.
    EXPECT_EQ(stream.take(Euro.substr(2) + "b"), Euro + "b");
}

} // namespace
