#include "platform/OutputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace platform {

OutputFile::OutputFile(const std::string& path, Mode mode)
{
    const int how = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == Mode::CreateNew ? O_EXCL : O_TRUNC);
    handle_.reset(::open(path.c_str(), how, 0666));
    if (!handle_)
        throw std::system_error(errno, std::system_category(), path);
}

OutputFile::~OutputFile() = default;

void OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(handle_.get(), bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::system_category(), "write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::close()
{
    // Closed whatever close() says: a second close could close another thread's new descriptor.
    if (::close(handle_.release()) != 0 && errno != EINTR)
        throw std::system_error(errno, std::system_category(), "close");
}

bool OutputFile::isFileExists(int systemError)
{
    return systemError == EEXIST;
}

} // namespace platform
