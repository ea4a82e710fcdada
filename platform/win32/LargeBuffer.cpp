#include "platform/LargeBuffer.h"

#include <new>
#include <windows.h>

namespace platform {

std::shared_ptr<char[]> makeLargeBuffer(std::size_t size)
{
    // Large pages need a privilege that an operator's account lacks; plain pages serve as well.
    void* buffer = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (buffer == nullptr)
        throw std::bad_alloc();
    for (std::size_t page = 0; page < size; page += 4096)
        static_cast<volatile char*>(buffer)[page] = 0;
    return std::shared_ptr<char[]>(static_cast<char*>(buffer), [](char* held) {
        // Releasing what VirtualAlloc reserved cannot fail; nothing is left to do if it did.
        (void)::VirtualFree(held, 0, MEM_RELEASE);
    });
}

} // namespace platform
