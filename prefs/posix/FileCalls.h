#pragma once

#include <sys/types.h>

namespace prefs {

// The system calls through which the settings file is read and written. The default forwards
// to POSIX; tests derive from it to make one call fail and so reach every error path.
// Each call returns what its POSIX namesake returns and leaves errno set on failure.
class TFileCalls {
public:
    virtual ~TFileCalls() = default;

    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Read(int fd, void* buffer, size_t count);
    virtual ssize_t PWrite(int fd, const void* buffer, size_t count, off_t offset);
    virtual int FTruncate(int fd, off_t length);
    virtual int FSync(int fd);
    virtual int Rename(const char* from, const char* to);

    // The plain POSIX calls, shared by every store that is given no calls of its own.
    static TFileCalls& System();
};

} // namespace prefs
