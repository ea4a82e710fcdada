#include <gtest/gtest.h>

#include <csignal>

int main(int argc, char** argv)
{
#ifndef _WIN32
    // As in the program: a write to a pipe nobody reads reports an error instead of ending us.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
