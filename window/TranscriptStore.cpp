#include "window/TranscriptStore.h"

#include "platform/LargeBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace window {

namespace {

// The last `byte` in [begin, begin + length), or nullptr.
const char* lastByte(const char* begin, std::size_t length, char byte)
{
#ifdef __GLIBC__
    return static_cast<const char*>(memrchr(begin, byte, length));
#else
    for (const char* at = begin + length; at != begin;)
        if (*--at == byte)
            return at;
    return nullptr;
#endif
}

// Last LF or CR in [begin, end), or nullptr.
const char* lastBreakByte(const char* begin, const char* end)
{
    const std::size_t length = static_cast<std::size_t>(end - begin);
    const char* lf = lastByte(begin, length, '\n');
    const char* cr = lastByte(begin, length, '\r');
    if (lf == nullptr || cr == nullptr)
        return lf != nullptr ? lf : cr;
    return std::max(lf, cr);
}

// How many bytes of `flags` have their high bit set (no other bits may be set): the multiplication
// sums the bytes into the top one.
std::size_t byteFlags(std::uint64_t flags)
{
    return static_cast<std::size_t>(((flags >> 7) * 0x0101010101010101ULL) >> 56);
}

// UTF-16 code units of UTF-8 text: one per character, two for the four-byte ones.
std::size_t utf16Units(const char* begin, const char* end)
{
    std::size_t units = 0;
    const char* at = begin;
    // Eight bytes at a time: count the bytes, less the continuation bytes (10xxxxxx), plus the
    // leads of four-byte characters (11110xxx, valid text has no 11111xxx).
    constexpr std::uint64_t High = 0x8080808080808080ULL;
    for (; end - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t continuations = word & ~(word << 1) & High;
        const std::uint64_t fourByteLeads = word & (word << 1) & (word << 2) & (word << 3) & High;
        units += 8 - byteFlags(continuations) + byteFlags(fourByteLeads);
    }
    for (; at != end; ++at) {
        const auto byte = static_cast<unsigned char>(*at);
        units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
    }
    return units;
}

} // namespace

TranscriptStore::Block TranscriptStore::newBlock()
{
    return platform::makeLargeBuffer(BlockSize);
}

void TranscriptStore::prepareNextBlock()
{
    try {
        NextBlock = std::async(std::launch::async, newBlock);
    } catch (const std::system_error&) {
        // No thread to spare: the next block is made when it is needed, page faults and all.
    }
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
            Blocks.push_back(NextBlock.valid() ? NextBlock.get() : newBlock());
        const std::size_t length = std::min(utf8.size(), BlockSize - offset);
        std::memcpy(Blocks[Size / BlockSize].get() + offset, utf8.data(), length);
        Size += length;
        utf8.remove_prefix(length);
    }
    if (!NextBlock.valid() && Size % BlockSize >= PrepareNextAfter)
        prepareNextBlock();
}

void TranscriptStore::clear()
{
    // Swap with an empty vector so that the block table's own memory goes too.
    std::vector<Block>().swap(Blocks);
    NextBlock = {};
    Size = 0;
    LastLineStart = 0;
    Utf16Counted = 0;
    Utf16Size = 0;
    std::vector<std::size_t>().swap(Utf16Checkpoints);
}

void TranscriptStore::countUtf16() const
{
    forEachPiece(Utf16Counted, Size, [this](std::string_view piece) {
        while (!piece.empty()) {
            if (Utf16Counted % CheckpointBytes == 0)
                Utf16Checkpoints.push_back(Utf16Size);
            const std::size_t length = std::min(piece.size(), CheckpointBytes - Utf16Counted % CheckpointBytes);
            Utf16Size += utf16Units(piece.data(), piece.data() + length);
            Utf16Counted += length;
            piece.remove_prefix(length);
        }
    });
}

std::size_t TranscriptStore::utf16Size() const
{
    countUtf16();
    return Utf16Size;
}

std::size_t TranscriptStore::utf16Offset(std::size_t pos) const
{
    countUtf16();
    if (pos >= Size)
        return Utf16Size;
    const std::size_t checkpoint = pos / CheckpointBytes;
    const char* block = Blocks[pos / BlockSize].get();
    const std::size_t from = checkpoint * CheckpointBytes;
    return Utf16Checkpoints[checkpoint] + utf16Units(block + from % BlockSize, block + pos % BlockSize);
}

std::size_t TranscriptStore::byteAtUtf16(std::size_t offset) const
{
    countUtf16();
    if (offset >= Utf16Size)
        return Size;
    const auto next = std::upper_bound(Utf16Checkpoints.begin(), Utf16Checkpoints.end(), offset);
    const std::size_t checkpoint = static_cast<std::size_t>(next - Utf16Checkpoints.begin()) - 1;
    std::size_t units = Utf16Checkpoints[checkpoint];
    // A checkpoint's span never crosses a block.
    const std::size_t from = checkpoint * CheckpointBytes;
    const char* block = Blocks[from / BlockSize].get();
    for (std::size_t pos = from; pos < Size; ++pos) {
        const auto byte = static_cast<unsigned char>(block[pos % BlockSize]);
        if ((byte & 0xC0) == 0x80)
            continue;
        units += 1 + (byte >= 0xF0);
        if (units > offset)
            return pos;
    }
    return Size;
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
    const std::size_t lastBreak = lastBreakIn(limit, lineEnd);
    if (lastBreak != npos)
        return lastBreak + 1;
    return limit == 0 ? 0 : npos;
}

std::size_t TranscriptStore::lastBreakIn(std::size_t from, std::size_t to) const
{
    for (std::size_t end = to; end > from;) {
        const std::size_t blockStart = (end - 1) / BlockSize * BlockSize;
        const std::size_t start = std::max(blockStart, from);
        const char* block = Blocks[blockStart / BlockSize].get();
        if (const char* found = lastBreakByte(block + (start - blockStart), block + (end - blockStart)))
            return blockStart + static_cast<std::size_t>(found - block);
        end = start;
    }
    return npos;
}

std::size_t TranscriptStore::firstBreakIn(std::size_t from, std::size_t to) const
{
    for (std::size_t start = from; start < to;) {
        const std::size_t blockStart = start / BlockSize * BlockSize;
        const std::size_t end = std::min(blockStart + BlockSize, to);
        const char* begin = Blocks[blockStart / BlockSize].get() + (start - blockStart);
        const std::size_t length = end - start;
        const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', length));
        const auto* cr = static_cast<const char*>(std::memchr(begin, '\r', length));
        if (lf != nullptr || cr != nullptr) {
            const char* found = lf == nullptr ? cr : cr == nullptr ? lf : std::min(lf, cr);
            return start + static_cast<std::size_t>(found - begin);
        }
        start = end;
    }
    return npos;
}

std::size_t TranscriptStore::previousLineEnd(std::size_t lineStart) const
{
    const std::size_t breakEnd = lineStart - 1;
    if (at(breakEnd) == '\n' && breakEnd > 0 && at(breakEnd - 1) == '\r')
        return breakEnd - 1;
    return breakEnd;
}

} // namespace window
