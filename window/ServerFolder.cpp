#include "window/ServerFolder.h"

namespace window {
namespace {

#ifdef _WIN32
constexpr char kSeparators[] = "\\/:";
#else
constexpr char kSeparators[] = "/";
#endif

} // namespace

std::string WorkingDirectoryOf(const std::string& path)
{
    const auto separator = path.find_last_of(kSeparators);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

} // namespace window
