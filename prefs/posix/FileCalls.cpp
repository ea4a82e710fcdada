#include "prefs/FileCalls.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace prefs {

int TFileCalls::Open(const char* path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}

ssize_t TFileCalls::Read(int fd, void* buffer, size_t count)
{
    return ::read(fd, buffer, count);
}

ssize_t TFileCalls::PWrite(int fd, const void* buffer, size_t count, off_t offset)
{
    return ::pwrite(fd, buffer, count, offset);
}

int TFileCalls::FTruncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int TFileCalls::FSync(int fd)
{
    return ::fsync(fd);
}

int TFileCalls::Rename(const char* from, const char* to)
{
    return std::rename(from, to);
}

TFileCalls& TFileCalls::System()
{
    static TFileCalls calls;
    return calls;
}

} // namespace prefs
