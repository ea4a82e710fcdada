// The fault injection library itself: a failure armed comes where it was asked for, with its
// errno, on any thread, and calls pass on untouched otherwise.
#include "tests/faults/FaultInjection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(FaultInjection, FailsTheNthCallWithItsErrorThenPassesOn)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    faults::TScopedFault fault("write", EIO, 2, 2);
    char byte = 'x';
    EXPECT_EQ(::write(fds[1], &byte, 1), 1);
    for (int failing = 0; failing < 2; ++failing) {
        errno = 0;
        EXPECT_EQ(::write(fds[1], &byte, 1), -1);
        EXPECT_EQ(errno, EIO);
    }
    EXPECT_EQ(::write(fds[1], &byte, 1), 1);
    EXPECT_EQ(faults::Calls("write"), 4);
    EXPECT_EQ(faults::Failed("write"), 2);
    char read[8];
    EXPECT_EQ(::read(fds[0], read, sizeof read), 2);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(FaultInjection, ReachesThreadsSystemCallsAndAllocation)
{
    {
        faults::TScopedFault fault("pthread_create", EAGAIN);
        EXPECT_THROW(std::thread([] {}).join(), std::system_error);
    }
    std::thread([] {}).join();
    {
        faults::TScopedFault fault("pidfd_open", ENOSYS);
        EXPECT_EQ(::syscall(SYS_pidfd_open, ::getpid(), 0u), -1);
        EXPECT_EQ(errno, ENOSYS);
    }
    {
        faults::TScopedFault fault("operator new", ENOMEM);
        EXPECT_THROW(std::vector<char>(100), std::bad_alloc);
    }
    EXPECT_EQ(std::vector<char>(100).size(), 100u);
    EXPECT_THROW(faults::Fail("no_such_function", EIO), std::invalid_argument);
}

TEST(FaultInjection, AThreadsOwnFailureLeavesOtherThreadsAlone)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    faults::TScopedThreadFault fault("write", EIO);
    char byte = 'x';
    long written = -1;
    std::thread([&] { written = ::write(fds[1], &byte, 1); }).join();
    EXPECT_EQ(written, 1);
    EXPECT_EQ(::write(fds[1], &byte, 1), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(faults::Calls("write"), 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(FaultInjection, ForkedChildCountsOnAndExecFails)
{
    faults::TScopedFault fault("execve", ENOEXEC);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char* const argv[] = {const_cast<char*>("true"), nullptr};
        ::execve("/bin/true", argv, argv + 1);
        ::_exit(errno == ENOEXEC ? 42 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

} // namespace

TEST(FaultInjection, CountsAndFailsOnlyTheThreadsAskedFor)
{
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    char byte = 'x';
    auto writeElsewhere = [&] {
        ssize_t written = 0;
        std::thread([&] { written = ::write(fds[1], &byte, 1); }).join();
        return written;
    };
    {
        faults::TScopedFault fault("write", EIO, 1, 1, faults::TThreads::Others);
        EXPECT_EQ(::write(fds[1], &byte, 1), 1);
        EXPECT_EQ(writeElsewhere(), -1);
        EXPECT_EQ(faults::Calls("write"), 1);
    }
    {
        faults::TScopedFault fault("write", EIO, 2, 1, faults::TThreads::Arming);
        EXPECT_EQ(writeElsewhere(), 1);
        EXPECT_EQ(::write(fds[1], &byte, 1), 1);
        EXPECT_EQ(::write(fds[1], &byte, 1), -1);
    }
    faults::Count("write", faults::TThreads::Others);
    EXPECT_EQ(::write(fds[1], &byte, 1), 1);
    EXPECT_EQ(writeElsewhere(), 1);
    EXPECT_EQ(faults::Calls("write"), 1);
    faults::Reset();
    ::close(fds[0]);
    ::close(fds[1]);
}
