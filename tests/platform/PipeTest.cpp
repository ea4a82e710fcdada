#include "platform/Pipe.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

using platform::PipeState;

// What the pump's turn relies on: a take never waits, takes at most what fits, tells an empty pipe
// from one whose writer is gone, and leaves the rest for the next take.
TEST(Pipe, TakeNeverWaitsAndTellsDataEmptyAndEnd)
{
    platform::Pipe pipe = platform::makePipe();
    platform::prepareToTake(pipe.read);
    std::array<char, 4> buffer{};

    EXPECT_EQ(platform::takeFromPipe(pipe.read, buffer).state, PipeState::Empty);

    platform::setNonBlocking(pipe.write);
    ASSERT_EQ(platform::writePipeSome(pipe.write, "abcdef"), 6u);
    platform::PipeTake taken = platform::takeFromPipe(pipe.read, buffer);
    ASSERT_EQ(taken.state, PipeState::Data);
    EXPECT_EQ(std::string_view(buffer.data(), taken.count), "abcd");

    pipe.write.reset();
    taken = platform::takeFromPipe(pipe.read, buffer);
    ASSERT_EQ(taken.state, PipeState::Data);
    EXPECT_EQ(std::string_view(buffer.data(), taken.count), "ef");
    EXPECT_EQ(platform::takeFromPipe(pipe.read, buffer).state, PipeState::Failed);
}

} // namespace
