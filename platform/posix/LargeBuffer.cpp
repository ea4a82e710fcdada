#include "platform/LargeBuffer.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace platform {

std::shared_ptr<char[]> makeLargeBuffer(std::size_t size)
{
    // Aligned to its size, so that a huge page can hold it.
    void* buffer = std::aligned_alloc(size, size);
    if (buffer == nullptr)
        throw std::bad_alloc();
    // Only a hint: without huge pages the buffer works the same, with more page faults.
    (void)::madvise(buffer, size, MADV_HUGEPAGE);
    for (std::size_t page = 0; page < size; page += 4096)
        static_cast<volatile char*>(buffer)[page] = 0;
    return std::shared_ptr<char[]>(static_cast<char*>(buffer), [](char* held) { std::free(held); });
}

} // namespace platform
