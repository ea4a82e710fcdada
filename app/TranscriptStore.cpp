#include "app/TranscriptStore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace app {

namespace {

// Last LF or CR in [begin, end), or nullptr.
const char* lastBreakByte(const char* begin, const char* end)
{
    const std::size_t length = static_cast<std::size_t>(end - begin);
    const auto* lf = static_cast<const char*>(memrchr(begin, '\n', length));
    const auto* cr = static_cast<const char*>(memrchr(begin, '\r', length));
    if (lf == nullptr || cr == nullptr)
        return lf != nullptr ? lf : cr;
    return std::max(lf, cr);
}

} // namespace

TranscriptStore::Block TranscriptStore::newBlock()
{
    void* block = std::aligned_alloc(BlockSize, BlockSize);
    if (block == nullptr)
        throw std::bad_alloc();
    // Only a hint: without huge pages the block works the same, with more page faults.
    (void)::madvise(block, BlockSize, MADV_HUGEPAGE);
    return Block(static_cast<char*>(block), [](char* held) { std::free(held); });
}

void TranscriptStore::append(std::string_view utf8)
{
    if (utf8.empty())
        return;
    if (const char* lastBreak = lastBreakByte(utf8.data(), utf8.data() + utf8.size()))
        LastLineStart = Size + static_cast<std::size_t>(lastBreak - utf8.data()) + 1;

    while (!utf8.empty()) {
        const std::size_t offset = Size % BlockSize;
        if (offset == 0 && Size / BlockSize == Blocks.size())
            Blocks.push_back(newBlock());
        const std::size_t length = std::min(utf8.size(), BlockSize - offset);
        std::memcpy(Blocks[Size / BlockSize].get() + offset, utf8.data(), length);
        Size += length;
        utf8.remove_prefix(length);
    }
}

void TranscriptStore::clear()
{
    // Swap with an empty vector so that the block table's own memory goes too.
    std::vector<Block>().swap(Blocks);
    Size = 0;
    LastLineStart = 0;
}

std::string TranscriptStore::bytes(std::size_t from, std::size_t to) const
{
    std::string result;
    result.reserve(to - from);
    forEachPiece(from, to, [&](std::string_view piece) { result.append(piece); });
    return result;
}

std::size_t TranscriptStore::lineStartBefore(std::size_t lineEnd, std::size_t maxSearch) const
{
    const std::size_t limit = lineEnd > maxSearch ? lineEnd - maxSearch : 0;
    std::size_t end = lineEnd;
    while (end > limit) {
        const std::size_t blockStart = (end - 1) / BlockSize * BlockSize;
        const std::size_t from = std::max(blockStart, limit);
        const char* block = Blocks[blockStart / BlockSize].get();
        if (const char* found = lastBreakByte(block + (from - blockStart), block + (end - blockStart)))
            return blockStart + static_cast<std::size_t>(found - block) + 1;
        end = from;
    }
    return limit == 0 ? 0 : npos;
}

std::size_t TranscriptStore::previousLineEnd(std::size_t lineStart) const
{
    const std::size_t breakEnd = lineStart - 1;
    if (at(breakEnd) == '\n' && breakEnd > 0 && at(breakEnd - 1) == '\r')
        return breakEnd - 1;
    return breakEnd;
}

} // namespace app
