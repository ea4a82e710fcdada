#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace console::transcript {

// Compression of the transcript's full blocks, one library per build behind these two calls.

// `raw` compressed, or an empty vector when that would not save more than a twentieth of it (such
// a block stays raw). Throws std::bad_alloc.
std::vector<char> compressBlock(std::string_view raw);

// Writes the `size` bytes that compressBlock made `compressed` of into `out`. Throws
// std::runtime_error when `compressed` does not hold exactly that many bytes.
void decompressBlock(std::string_view compressed, char* out, std::size_t size);

// Keeps a block raw unless compressing saves more than this share of it.
constexpr bool savesEnough(std::size_t compressed, std::size_t raw)
{
    return compressed * 105 < raw * 100;
}

} // namespace console::transcript
