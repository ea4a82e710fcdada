#include "platform/PipeReader.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using platform::PipeState;

std::string_view text(const platform::PipeReader::Taken& taken)
{
    return {taken.bytes.data(), taken.bytes.size()};
}

// What the pump's turn relies on: a take never waits, takes at most what fits, tells an empty pipe
// from one whose writer is gone, and leaves the rest for the next take.
TEST(Pipe, TakeNeverWaitsAndTellsDataEmptyAndEnd)
{
    platform::Pipe pipe = platform::makePipeForReader();
    platform::PipeReader reader(std::move(pipe.read), 4);

    EXPECT_EQ(reader.take().state, PipeState::Empty);

    ASSERT_EQ(platform::writePipeSome(pipe.write, "abcdef"), 6u);
    platform::PipeReader::Taken taken = reader.take();
    ASSERT_EQ(taken.state, PipeState::Data);
    EXPECT_EQ(text(taken), "abcd");

    pipe.write.reset();
    taken = reader.take();
    ASSERT_EQ(taken.state, PipeState::Data);
    EXPECT_EQ(text(taken), "ef");
    EXPECT_EQ(reader.take().state, PipeState::Failed);
}

} // namespace
