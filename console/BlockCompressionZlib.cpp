// Windows: zlib, which Debian builds for mingw-w64 (ntdll's LZNT1 compresses far less, and Wine's
// only stores). Level 4 keeps 0.20 of server logs at 130 MB/s a thread; the default level, 6,
// keeps 0.18 at 80 MB/s, too slow for a flood.
#include "console/BlockCompression.h"

#include <limits>
#include <new>
#include <stdexcept>
#include <zlib.h>

namespace console::transcript {

namespace {
constexpr int Level = 4;
}

static_assert(std::numeric_limits<uLong>::max() >= 4 * 1024 * 1024, "a block's size fits zlib's lengths");

std::vector<char> compressBlock(std::string_view raw)
{
    std::vector<char> compressed(compressBound(static_cast<uLong>(raw.size())));
    uLongf length = static_cast<uLongf>(compressed.size());
    const int result = compress2(reinterpret_cast<Bytef*>(compressed.data()), &length,
        reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), Level);
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (result != Z_OK || !savesEnough(length, raw.size()))
        return {};
    return std::vector<char>(compressed.begin(), compressed.begin() + static_cast<std::ptrdiff_t>(length));
}

void decompressBlock(std::string_view compressed, char* out, std::size_t size)
{
    uLongf length = static_cast<uLongf>(size);
    const int result = uncompress(reinterpret_cast<Bytef*>(out), &length,
        reinterpret_cast<const Bytef*>(compressed.data()), static_cast<uLong>(compressed.size()));
    if (result == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (result != Z_OK || length != size)
        throw std::runtime_error("zlib: a block does not decompress to its size");
}

} // namespace console::transcript
