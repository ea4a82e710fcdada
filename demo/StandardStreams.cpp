#include "demo/StandardStreams.h"

#include <cerrno>
#include <cstdlib>

#ifdef _WIN32
// The C runtime's descriptors in text mode: "\n" goes out as CR LF, as Windows consoles write it.
#include <io.h>
#define VELMOR_DEMO_WRITE ::_write
#define VELMOR_DEMO_READ ::_read
#else
#include <unistd.h>
#define VELMOR_DEMO_WRITE ::write
#define VELMOR_DEMO_READ ::read
#endif

namespace demo {

void writeAll(Stream stream, std::string_view text)
{
    const int fd = stream == Stream::Output ? 1 : 2;
    while (!text.empty()) {
        const auto written = VELMOR_DEMO_WRITE(fd, text.data(), static_cast<unsigned>(text.size()));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // Nobody is listening any more: nothing left to serve.
            std::_Exit(1);
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::size_t readInput(char* buffer, std::size_t size)
{
    for (;;) {
        const auto count = VELMOR_DEMO_READ(0, buffer, static_cast<unsigned>(size));
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            return 0;
    }
}

} // namespace demo
