#include "console/TranscriptStore.h"

#include "console/BlockCompression.h"

#include "platform/ByteSearch.h"
#include "platform/ConsoleText.h"
#include "platform/LargeBuffer.h"
#include "platform/UsableMemory.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

namespace console {

namespace {

// Last LF or CR in [begin, end), or nullptr. Every chunk appended is searched: output without a CR
// is searched whole for one.
const char* lastBreakByte(const char* begin, const char* end)
{
    return platform::lastOfEither(begin, end, '\n', '\r');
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

namespace transcript {

const char* blockBytes(const TBlock& block, std::size_t length, std::shared_ptr<char[]>& buffer)
{
    if (block.Raw)
        return block.Raw.get();
    if (!buffer)
        buffer = std::make_shared_for_overwrite<char[]>(BlockSize);
    decompressBlock(std::string_view(block.Compressed.data(), block.Compressed.size()), buffer.get(), length);
    return buffer.get();
}

void TDropMarker::set(std::uint64_t droppedBytes)
{
    Length = 0;
    if (droppedBytes == 0)
        return;
    const int length = std::snprintf(Text.data(), Text.size(), "(Earlier output dropped: %llu bytes.)%s",
        static_cast<unsigned long long>(droppedBytes), platform::ConsoleLineEnd);
    Length = static_cast<std::size_t>(length);
}

} // namespace transcript

std::size_t TranscriptStore::defaultBudget()
{
    constexpr std::uint64_t MiB = 1024 * 1024;
    constexpr std::uint64_t limit = sizeof(void*) < 8 ? 512 * MiB : 4096 * MiB;
    const std::uint64_t quarter = platform::usableMemoryBytes() / 4;
    return static_cast<std::size_t>(quarter == 0 ? limit : std::min(quarter, limit));
}

std::shared_ptr<char[]> TranscriptStore::newBlock()
{
    return platform::makeLargeBuffer(BlockSize);
}

void TranscriptStore::prepareNextBlock() noexcept
{
    try {
        NextBlock = std::async(std::launch::async, newBlock);
    } catch (const std::system_error&) {
        // No thread or memory to spare: the next block is made when it is needed, page faults and all.
    } catch (const std::bad_alloc&) {
    }
}

void TranscriptStore::append(std::string_view utf8)
{
    if (utf8.empty())
        return;
    // What can fail comes first, before anything held changes: the blocks the bytes need beyond
    // the room left in the last one, and the table's room for them.
    const std::size_t room = Blocks.size() * BlockSize - HeldBytes;
    const std::size_t needed = utf8.size() <= room ? 0 : (utf8.size() - room + BlockSize - 1) / BlockSize;
    std::vector<Block> fresh;
    if (needed > 0) {
        fresh.reserve(needed);
        for (std::size_t i = 0; i < needed; ++i) {
            auto block = std::make_shared<transcript::TBlock>();
            block->Raw = i == 0 && NextBlock.valid() ? NextBlock.get() : newBlock();
            fresh.push_back(std::move(block));
        }
        Blocks.reserve(Blocks.size() + needed);
        if (const std::size_t count = blocksToDrop(needed * BlockSize))
            dropBlocks(count, strayBytesAfter(count, utf8));
    }

    if (const char* lastBreak = lastBreakByte(utf8.data(), utf8.data() + utf8.size()))
        HeldLastLineStart = HeldBytes + static_cast<std::size_t>(lastBreak - utf8.data()) + 1;
    auto next = fresh.begin();
    while (!utf8.empty()) {
        if (HeldBytes == Blocks.size() * BlockSize) {
            Blocks.push_back(std::move(*next++));
            BlockMemory += BlockSize;
        }
        const std::size_t offset = HeldBytes % BlockSize;
        const std::size_t length = std::min(utf8.size(), BlockSize - offset);
        std::memcpy(Blocks.back()->Raw.get() + offset, utf8.data(), length);
        HeldBytes += length;
        utf8.remove_prefix(length);
    }
    if (!NextBlock.valid() && HeldBytes % BlockSize >= PrepareNextAfter)
        prepareNextBlock();
    tendCompression();
}

std::size_t TranscriptStore::blocksToDrop(std::size_t room) const
{
    // Only full blocks go: the last one may still be filling.
    const std::size_t full = HeldBytes / BlockSize;
    std::size_t count = 0;
    std::size_t memory = BlockMemory;
    while (count < full && (memory + room > Budget || HeldBytes - count * BlockSize + room > MaxHeldBytes))
        memory -= Blocks[count++]->memoryBytes();
    return count;
}

std::size_t TranscriptStore::strayBytesAfter(std::size_t count, std::string_view appended) const
{
    std::string_view start = appended;
    TPiece piece;
    if (count < Blocks.size()) {
        piece = blockPiece(count);
        start = std::string_view(piece.Data, piece.Length);
    }
    std::size_t stray = 0;
    while (stray < std::min<std::size_t>(3, start.size()) && (static_cast<unsigned char>(start[stray]) & 0xC0) == 0x80)
        ++stray;
    return stray;
}

void TranscriptStore::dropBlocks(std::size_t count, std::size_t skip)
{
    std::size_t memory = BlockMemory;
    for (std::size_t i = 0; i < count; ++i)
        memory -= Blocks[i]->memoryBytes();
    Blocks.erase(Blocks.begin(), Blocks.begin() + static_cast<std::ptrdiff_t>(count));
    const std::size_t bytes = count * BlockSize;
    BlockMemory = memory;
    HeldBytes -= bytes;
    HeldLastLineStart = std::max(HeldLastLineStart > bytes ? HeldLastLineStart - bytes : 0, skip);
    // The bytes skipped before were counted as dropped then.
    Dropped += bytes - HeldSkip + skip;
    HeldSkip = skip;
    DroppedBlocks += count;
    NextToCompress = std::max(NextToCompress, DroppedBlocks);
    Marker.set(Dropped);
    forgetReads();

    // The UTF-16 count goes on from the first byte still held; checkpoints fall on block edges too.
    if (Utf16Counted >= bytes) {
        const std::size_t gone = std::min(bytes / CheckpointBytes, Utf16Checkpoints.size());
        Utf16Base = gone < Utf16Checkpoints.size() ? Utf16Checkpoints[gone] : Utf16Total;
        Utf16Checkpoints.erase(Utf16Checkpoints.begin(), Utf16Checkpoints.begin() + static_cast<std::ptrdiff_t>(gone));
        Utf16Counted -= bytes;
    } else {
        Utf16Checkpoints.clear();
        Utf16Counted = 0;
        Utf16Total = 0;
        Utf16Base = 0;
    }
    // The skipped bytes are not shown and count no units: the count starts behind them.
    if (Utf16Counted < HeldSkip) {
        if (Utf16Checkpoints.empty())
            Utf16Checkpoints.push_back(Utf16Total);
        Utf16Counted = HeldSkip;
    }
}

void TranscriptStore::tendCompression() noexcept
{
    using namespace std::chrono_literals;
    while (!Compressing.empty() && Compressing.front().Result.wait_for(0s) == std::future_status::ready) {
        TCompression done = std::move(Compressing.front());
        Compressing.pop_front();
        try {
            installCompressed(done.BlockNumber, done.Result.get());
        } catch (const std::bad_alloc&) {
            // The block stays raw: it only costs more memory.
        }
    }
    const std::uint64_t fullBlocks = DroppedBlocks + HeldBytes / BlockSize;
    while (Compressing.size() < MaxCompressing && NextToCompress < fullBlocks) {
        std::shared_ptr<const char[]> raw = Blocks[static_cast<std::size_t>(NextToCompress - DroppedBlocks)]->Raw;
        try {
            auto result = std::async(std::launch::async,
                [raw] { return transcript::compressBlock(std::string_view(raw.get(), BlockSize)); });
            Compressing.push_back(TCompression{NextToCompress, std::move(result)});
        } catch (const std::system_error&) {
            return; // No thread to spare now: a later append tries again.
        } catch (const std::bad_alloc&) {
            return;
        }
        ++NextToCompress;
    }
}

void TranscriptStore::installCompressed(std::uint64_t blockNumber, std::vector<char> compressed)
{
    if (blockNumber < DroppedBlocks || compressed.empty())
        return;
    Block& block = Blocks[static_cast<std::size_t>(blockNumber - DroppedBlocks)];
    auto twin = std::make_shared<transcript::TBlock>();
    twin->Compressed = std::move(compressed);
    BlockMemory = BlockMemory - block->memoryBytes() + twin->memoryBytes();
    block = std::move(twin);
}

void TranscriptStore::finishCompression()
{
    do {
        for (const TCompression& job : Compressing)
            job.Result.wait();
        tendCompression();
    } while (!Compressing.empty());
}

std::size_t TranscriptStore::memoryBytes() const
{
    std::size_t cached = 0;
    for (const TCacheEntry& entry : Cache)
        cached += entry.Text ? BlockSize : 0;
    return BlockMemory + cached + (NextBlock.valid() ? BlockSize : 0) + Blocks.capacity() * sizeof(Block)
        + Utf16Checkpoints.size() * sizeof(std::uint64_t);
}

void TranscriptStore::forgetReads()
{
    Cache = {};
    Recent = {};
}

void TranscriptStore::clear()
{
    // Waits for the compression under way, a few milliseconds a block.
    Compressing.clear();
    NextBlock = {};
    // Swap with an empty vector so that the block table's own memory goes too.
    std::vector<Block>().swap(Blocks);
    HeldBytes = 0;
    BlockMemory = 0;
    Dropped = 0;
    HeldSkip = 0;
    DroppedBlocks = 0;
    NextToCompress = 0;
    Marker.set(0);
    HeldLastLineStart = 0;
    forgetReads();
    Utf16Counted = 0;
    Utf16Total = 0;
    Utf16Base = 0;
    std::deque<std::uint64_t>().swap(Utf16Checkpoints);
}

TranscriptStore::TPiece TranscriptStore::pieceAt(std::size_t pos) const
{
    const std::string_view marker = Marker.text();
    if (pos < marker.size())
        return TPiece{0, marker.size(), marker.data(), nullptr};
    const std::size_t held = pos - marker.size() + HeldSkip;
    TPiece piece = blockPiece(held / BlockSize);
    // From bytes held to positions in the text, without the bytes skipped.
    const std::size_t hidden = piece.Start < HeldSkip ? HeldSkip - piece.Start : 0;
    piece.Data += hidden;
    piece.Length -= hidden;
    piece.Start = marker.size() + piece.Start + hidden - HeldSkip;
    return piece;
}

TranscriptStore::TPiece TranscriptStore::blockPiece(std::size_t index) const
{
    const Block& block = Blocks[index];
    TPiece piece{index * BlockSize, blockLength(index), nullptr, nullptr};
    if (block->Raw) {
        piece.Data = block->Raw.get();
        piece.Holder = block->Raw;
        return piece;
    }
    auto entry = std::find_if(Cache.begin(), Cache.end(), [&](const TCacheEntry& e) { return e.Source == block; });
    if (entry == Cache.end()) {
        entry = std::min_element(Cache.begin(), Cache.end(),
            [](const TCacheEntry& a, const TCacheEntry& b) { return a.LastUse < b.LastUse; });
        entry->Source = nullptr;
        // A buffer a reader still holds is left to it.
        if (!entry->Text || entry->Text.use_count() > 1)
            entry->Text = std::make_shared_for_overwrite<char[]>(BlockSize);
        transcript::decompressBlock(
            std::string_view(block->Compressed.data(), block->Compressed.size()), entry->Text.get(), BlockSize);
        entry->Source = block;
    }
    entry->LastUse = ++CacheUses;
    piece.Data = entry->Text.get();
    piece.Holder = entry->Text;
    return piece;
}

void TranscriptStore::countUtf16() const
{
    const std::size_t markerLength = Marker.text().size();
    forEachPiece(markerLength + Utf16Counted - HeldSkip, size(), [this](std::string_view piece) {
        while (!piece.empty()) {
            if (Utf16Counted % CheckpointBytes == 0)
                Utf16Checkpoints.push_back(Utf16Total);
            const std::size_t length = std::min(piece.size(), CheckpointBytes - Utf16Counted % CheckpointBytes);
            Utf16Total += utf16Units(piece.data(), piece.data() + length);
            Utf16Counted += length;
            piece.remove_prefix(length);
        }
    });
}

std::size_t TranscriptStore::utf16Size() const
{
    countUtf16();
    return Marker.text().size() + static_cast<std::size_t>(Utf16Total - Utf16Base);
}

std::size_t TranscriptStore::heldUtf16(std::size_t held) const
{
    const std::size_t checkpoint = held / CheckpointBytes;
    const std::size_t from = checkpoint * CheckpointBytes;
    // A checkpoint's span never crosses a block.
    const TPiece block = blockPiece(from / BlockSize);
    const char* begin = block.Data + (from - block.Start);
    return static_cast<std::size_t>(Utf16Checkpoints[checkpoint] - Utf16Base)
        + utf16Units(begin, begin + (held - from));
}

std::size_t TranscriptStore::utf16Offset(std::size_t pos) const
{
    const std::size_t total = utf16Size();
    const std::size_t markerLength = Marker.text().size();
    if (pos >= size())
        return total;
    // The marker is ASCII.
    if (pos < markerLength)
        return pos;
    return markerLength + heldUtf16(pos - markerLength + HeldSkip);
}

std::size_t TranscriptStore::byteAtUtf16(std::size_t offset) const
{
    if (offset >= utf16Size())
        return size();
    const std::size_t markerLength = Marker.text().size();
    if (offset < markerLength)
        return offset;
    const std::uint64_t wanted = offset - markerLength + Utf16Base;
    const auto next = std::upper_bound(Utf16Checkpoints.begin(), Utf16Checkpoints.end(), wanted);
    const std::size_t checkpoint = static_cast<std::size_t>(next - Utf16Checkpoints.begin()) - 1;
    std::uint64_t units = Utf16Checkpoints[checkpoint];
    const std::size_t from = checkpoint * CheckpointBytes;
    const TPiece block = blockPiece(from / BlockSize);
    for (std::size_t held = from; held < block.Start + block.Length; ++held) {
        const auto byte = static_cast<unsigned char>(block.Data[held - block.Start]);
        if ((byte & 0xC0) == 0x80)
            continue;
        units += 1 + (byte >= 0xF0);
        if (units > wanted)
            return markerLength + held - HeldSkip;
    }
    return size();
}

std::string TranscriptStore::bytes(std::size_t from, std::size_t to) const
{
    std::string result;
    result.reserve(to - from);
    forEachPiece(from, to, [&](std::string_view piece) { result.append(piece); });
    return result;
}

std::size_t TranscriptStore::lastLineStart() const
{
    return Marker.text().size() + HeldLastLineStart - HeldSkip;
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
        const TPiece piece = pieceAt(end - 1);
        const std::size_t start = std::max(piece.Start, from);
        if (const char* found = lastBreakByte(piece.Data + (start - piece.Start), piece.Data + (end - piece.Start)))
            return piece.Start + static_cast<std::size_t>(found - piece.Data);
        end = start;
    }
    return npos;
}

std::size_t TranscriptStore::firstBreakIn(std::size_t from, std::size_t to) const
{
    for (std::size_t start = from; start < to;) {
        const TPiece piece = pieceAt(start);
        const std::size_t end = std::min(piece.Start + piece.Length, to);
        const char* begin = piece.Data + (start - piece.Start);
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

std::uint64_t TranscriptStore::absolutePosition(std::size_t pos) const
{
    const std::size_t markerLength = Marker.text().size();
    return Dropped + (pos > markerLength ? pos - markerLength : 0);
}

std::size_t TranscriptStore::positionOf(std::uint64_t absolute) const
{
    const std::size_t markerLength = Marker.text().size();
    if (absolute <= Dropped)
        return markerLength;
    return static_cast<std::size_t>(std::min<std::uint64_t>(size(), markerLength + (absolute - Dropped)));
}

} // namespace console
