#pragma once

#include <random>
#include <string>

namespace console::test {

// `size` bytes that do not compress, the same for the same seed.
inline std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random());
    return bytes;
}

} // namespace console::test
