#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace console {

namespace transcript {
// One huge page: a block costs one page fault instead of hundreds.
inline constexpr std::size_t BlockSize = 2 * 1024 * 1024;

// A block of text. The one being appended to holds its bytes raw, and so does a full one until the
// compressor is done with it; then a twin holding them compressed takes its place (or none, when
// they do not compress). A full block never changes, so snapshots that share it read it from any
// thread.
struct TBlock {
    std::shared_ptr<char[]> Raw;
    std::vector<char> Compressed;

    // What the block costs in memory.
    std::size_t memoryBytes() const { return Raw ? BlockSize : Compressed.capacity(); }
};
using Block = std::shared_ptr<const TBlock>;

// The first `length` bytes of `block`: its own when raw, else decompressed into `buffer` (made
// when null). Throws std::bad_alloc.
const char* blockBytes(const TBlock& block, std::size_t length, std::shared_ptr<char[]>& buffer);

// The line that stands first in the text once output has been dropped, with its line end.
class TDropMarker {
public:
    void set(std::uint64_t droppedBytes);
    std::string_view text() const { return std::string_view(Text.data(), Length); }

private:
    std::array<char, 64> Text{};
    std::size_t Length = 0;
};
} // namespace transcript

// The transcript as it was at one moment. Bytes once appended never change, so it shares the
// store's blocks instead of copying them, and neither later appends nor a clear touch it. Any one
// thread may read it.
class TranscriptSnapshot {
public:
    // The text: the marker, then the blocks' first heldBytes bytes less the first `skip`.
    TranscriptSnapshot(transcript::TDropMarker marker, std::vector<transcript::Block> blocks, std::size_t heldBytes,
        std::size_t skip)
        : Marker(marker), Blocks(std::move(blocks)), HeldBytes(heldBytes), Skip(skip)
    {
    }

    std::size_t size() const { return Marker.text().size() + HeldBytes - Skip; }
    // Throws std::bad_alloc when a block cannot be decompressed for want of memory.
    template <typename Visit>
    void forEachPiece(Visit&& visit) const
    {
        if (!Marker.text().empty())
            visit(Marker.text());
        std::shared_ptr<char[]> buffer;
        for (std::size_t done = 0, index = 0; done < HeldBytes; ++index) {
            const std::size_t length = std::min(HeldBytes - done, transcript::BlockSize);
            const std::size_t skip = index == 0 ? Skip : 0;
            visit(std::string_view(transcript::blockBytes(*Blocks[index], length, buffer) + skip, length - skip));
            done += length;
        }
    }

private:
    transcript::TDropMarker Marker;
    std::vector<transcript::Block> Blocks;
    std::size_t HeldBytes;
    std::size_t Skip;
};

// The console transcript as UTF-8 bytes in fixed-size blocks: appending never moves or doubles
// what is already held. Full blocks are compressed on other threads, and read back through a small
// cache of recent ones, so server logs cost about a fifth of a byte per byte.
//
// The store holds at most a memory budget, counted after compression: when a new block would pass
// it, the oldest blocks are dropped whole, and from then on the text begins with the line
// "(Earlier output dropped: N bytes.)". Every position below is one in that text, marker included,
// so positions shift when blocks are dropped; absolutePosition() gives one that does not.
//
// A logical line ends at LF, at CR LF or at a lone CR; the break is not part of the line.
//
// Only one thread uses a store; its snapshots may go to others. Reading may decompress a block and
// so throw std::bad_alloc.
class TranscriptStore {
public:
    static constexpr std::size_t BlockSize = transcript::BlockSize;

    // A quarter of the memory the process can use (see platform::usableMemoryBytes), at most 4 GiB,
    // and at most 512 MiB in a 32-bit build.
    static std::size_t defaultBudget();
    // Text held at most, whatever the budget: in a 32-bit build positions must stay far from the
    // end of their range, however well the text compresses.
    static constexpr std::size_t DefaultMaxHeldBytes
        = sizeof(std::size_t) < 8 ? std::size_t(1) << 30 : static_cast<std::size_t>(-1) / 2;
    explicit TranscriptStore(std::size_t budget = defaultBudget(), std::size_t maxHeldBytes = DefaultMaxHeldBytes)
        : Budget(budget), MaxHeldBytes(maxHeldBytes)
    {
    }

    // Strong guarantee: on std::bad_alloc nothing held changes (no byte appended, none dropped)
    // and the exception propagates.
    void append(std::string_view utf8);
    // Empties the store and forgets what was dropped.
    void clear();

    std::size_t size() const { return Marker.text().size() + HeldBytes - HeldSkip; }
    bool empty() const { return size() == 0; }
    char at(std::size_t pos) const
    {
        if (pos - Recent.Start < Recent.Length)
            return Recent.Data[pos - Recent.Start];
        TPiece piece = pieceAt(pos);
        const char byte = piece.Data[pos - piece.Start];
        // The marker lives in the store itself, which may move: only blocks are remembered.
        if (piece.Holder)
            Recent = std::move(piece);
        return byte;
    }

    // Calls visit(std::string_view) for the bytes [from, to) piece by piece, in order.
    template <typename Visit>
    void forEachPiece(std::size_t from, std::size_t to, Visit&& visit) const
    {
        while (from < to) {
            const TPiece piece = pieceAt(from);
            const std::size_t length = std::min(to, piece.Start + piece.Length) - from;
            visit(std::string_view(piece.Data + (from - piece.Start), length));
            from += length;
        }
    }
    std::string bytes(std::size_t from, std::size_t to) const;
    // Everything held now; costs a reference per block, not a copy.
    TranscriptSnapshot snapshot() const { return TranscriptSnapshot(Marker, Blocks, HeldBytes, HeldSkip); }

    // Start of the last logical line: the position just behind the last line break.
    std::size_t lastLineStart() const;

    // Start of the logical line that ends at lineEnd, searching back no further than
    // lineEnd - maxSearch. Returns npos when the line starts before that.
    std::size_t lineStartBefore(std::size_t lineEnd, std::size_t maxSearch) const;

    // The last or first LF or CR in [from, to), or npos.
    std::size_t lastBreakIn(std::size_t from, std::size_t to) const;
    std::size_t firstBreakIn(std::size_t from, std::size_t to) const;

    // Character offsets in UTF-16 code units, as the toolkits count them. Only accessibility and
    // the system's text queries ask, so appends do not count: the first question after them counts
    // what they added, and then both directions read at most CheckpointBytes of text.
    std::size_t utf16Size() const;
    // The UTF-16 offset of the character that starts at byte `pos`.
    std::size_t utf16Offset(std::size_t pos) const;
    // Where the character that holds UTF-16 offset `offset` starts; size() at or past the end.
    std::size_t byteAtUtf16(std::size_t offset) const;
    // Counts what was appended since the last count. A view that will be asked soon calls it after
    // each append, so that a long flood is never counted at once.
    void countUtf16() const;

    // End of the line before the one that starts at lineStart (lineStart > 0): where its break begins.
    std::size_t previousLineEnd(std::size_t lineStart) const;

    // Bytes of output dropped since the start or the last clear.
    std::uint64_t droppedBytes() const { return Dropped; }
    // A position that stays put when blocks are dropped: the count of output bytes before `pos`
    // since the start or the last clear (the marker line counts none). And back: where the byte
    // at `absolute` is now, or the start of what is held when it was dropped.
    std::uint64_t absolutePosition(std::size_t pos) const;
    std::size_t positionOf(std::uint64_t absolute) const;

    // What the store costs in memory now: blocks, raw or compressed, and the cache.
    std::size_t memoryBytes() const;
    // Waits until every full block has been compressed. For tests and figures.
    void finishCompression();

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    using Block = transcript::Block;

    // A stretch of text that lies whole in memory: the marker, a raw block or a decompressed one.
    struct TPiece {
        std::size_t Start = 0;
        std::size_t Length = 0;
        const char* Data = nullptr;
        // Keeps decompressed bytes alive while a caller reads them.
        std::shared_ptr<const char[]> Holder;
    };
    // The piece that holds pos (< size()).
    TPiece pieceAt(std::size_t pos) const;
    // The whole of block `index`, its Start counted in bytes held.
    TPiece blockPiece(std::size_t index) const;
    // How many bytes the block `index` holds.
    std::size_t blockLength(std::size_t index) const
    {
        return std::min(BlockSize, HeldBytes - index * BlockSize);
    }

    static std::shared_ptr<char[]> newBlock();
    // The block that the next append past the end of the last one takes. It is made and its pages
    // touched on another thread meanwhile, so that their faults do not land inside an append.
    void prepareNextBlock() noexcept;
    std::future<std::shared_ptr<char[]>> NextBlock;
    // How full the last block is when the next one is begun: early, since during a flood making a
    // block takes milliseconds (its pages are new to the system), yet late enough that a short
    // transcript keeps to one block.
    static constexpr std::size_t PrepareNextAfter = 64 * 1024;

    // How many of the oldest blocks go so that `room` more bytes of memory fit the budget, and as
    // many more bytes of text fit MaxHeldBytes.
    std::size_t blocksToDrop(std::size_t room) const;
    // The continuation bytes that would begin the text if `count` blocks went: their character's
    // first byte goes with those blocks. `appended` is what the next block begins with when all go.
    std::size_t strayBytesAfter(std::size_t count, std::string_view appended) const;
    void dropBlocks(std::size_t count, std::size_t skip);
    // Puts the blocks compressed meanwhile in place of their raw twins and hands the next full
    // ones to the compressor. Never throws: what cannot be done now is done at a later append.
    void tendCompression() noexcept;
    void installCompressed(std::uint64_t blockNumber, std::vector<char> compressed);
    struct TCompression {
        // Counted from the first block since the start or the last clear, dropped ones included.
        std::uint64_t BlockNumber;
        std::future<std::vector<char>> Result;
    };
    std::deque<TCompression> Compressing;
    // Blocks compressed at once, each on a thread of its own: enough to keep up with any flood.
    static constexpr std::size_t MaxCompressing = 4;
    // The first block not yet handed to the compressor.
    std::uint64_t NextToCompress = 0;

    std::size_t Budget;
    std::size_t MaxHeldBytes;
    std::vector<Block> Blocks;
    // Bytes of text in Blocks.
    std::size_t HeldBytes = 0;
    // What Blocks cost in memory.
    std::size_t BlockMemory = 0;
    std::uint64_t Dropped = 0;
    std::uint64_t DroppedBlocks = 0;
    transcript::TDropMarker Marker;
    // Behind the last line break, counted in bytes held (the marker's own does not count).
    std::size_t HeldLastLineStart = 0;
    // The bytes held first that are not shown, as they are the end of a character dropped.
    std::size_t HeldSkip = 0;

    // Decompressed blocks read lately; the least recently used one goes first.
    struct TCacheEntry {
        Block Source;
        std::shared_ptr<char[]> Text;
        std::uint64_t LastUse = 0;
    };
    static constexpr std::size_t CacheEntries = 4;
    mutable std::array<TCacheEntry, CacheEntries> Cache;
    mutable std::uint64_t CacheUses = 0;
    mutable TPiece Recent;
    void forgetReads();

    static constexpr std::size_t CheckpointBytes = 64 * 1024;
    // UTF-16 figures, counted in bytes held: the units of the bytes before Utf16Counted, and
    // before every CheckpointBytes-th byte. Both are counted from the first byte since the start or
    // the last clear; Utf16Base is what the dropped bytes among them took.
    mutable std::size_t Utf16Counted = 0;
    mutable std::uint64_t Utf16Total = 0;
    mutable std::uint64_t Utf16Base = 0;
    mutable std::deque<std::uint64_t> Utf16Checkpoints;
    std::size_t heldUtf16(std::size_t held) const;
};

} // namespace console
