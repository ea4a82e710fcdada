#pragma once

#include <algorithm>
#include <cstddef>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace window {

namespace transcript {
// One huge page: a block costs one page fault instead of hundreds.
inline constexpr std::size_t BlockSize = 2 * 1024 * 1024;
// Blocks are shared: a snapshot keeps the ones it covers alive after the store has let them go.
using Block = std::shared_ptr<char[]>;

// Calls visit(std::string_view) for the bytes [from, to) of blocks, piece by piece, in order.
template <typename Visit>
void forEachPiece(const std::vector<Block>& blocks, std::size_t from, std::size_t to, Visit&& visit)
{
    while (from < to) {
        const std::size_t offset = from % BlockSize;
        const std::size_t length = std::min(to - from, BlockSize - offset);
        visit(std::string_view(blocks[from / BlockSize].get() + offset, length));
        from += length;
    }
}
} // namespace transcript

// The transcript as it was at one moment. Bytes once appended never change, so it shares the
// store's blocks instead of copying them, and neither later appends nor a clear touch it.
class TranscriptSnapshot {
public:
    TranscriptSnapshot(std::vector<transcript::Block> blocks, std::size_t size)
        : Blocks(std::move(blocks)), Size(size)
    {
    }

    std::size_t size() const { return Size; }
    template <typename Visit>
    void forEachPiece(Visit&& visit) const
    {
        transcript::forEachPiece(Blocks, 0, Size, visit);
    }

private:
    std::vector<transcript::Block> Blocks;
    std::size_t Size;
};

// The console transcript as UTF-8 bytes in fixed-size blocks: appending never moves or doubles
// what is already held, so memory stays at about one byte per byte of ASCII output.
//
// A logical line ends at LF, at CR LF or at a lone CR; the break is not part of the line.
class TranscriptStore {
public:
    static constexpr std::size_t BlockSize = transcript::BlockSize;

    void append(std::string_view utf8);
    void clear();

    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    char at(std::size_t pos) const { return Blocks[pos / BlockSize][pos % BlockSize]; }

    // Calls visit(std::string_view) for the bytes [from, to) piece by piece, in order.
    template <typename Visit>
    void forEachPiece(std::size_t from, std::size_t to, Visit&& visit) const
    {
        transcript::forEachPiece(Blocks, from, to, visit);
    }
    std::string bytes(std::size_t from, std::size_t to) const;
    // Everything held now; costs a reference per block, not a copy.
    TranscriptSnapshot snapshot() const { return TranscriptSnapshot(Blocks, Size); }

    // Start of the last logical line: the position just behind the last line break.
    std::size_t lastLineStart() const { return LastLineStart; }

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

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    using Block = transcript::Block;
    static Block newBlock();
    // The block that the next append past the end of the last one takes. It is made and its pages
    // touched on another thread meanwhile, so that their faults do not land inside an append.
    void prepareNextBlock();
    std::future<Block> NextBlock;
    // How full the last block is when the next one is begun: early, since during a flood making a
    // block takes milliseconds (its pages are new to the system), yet late enough that a short
    // transcript keeps to one block.
    static constexpr std::size_t PrepareNextAfter = 64 * 1024;

    static constexpr std::size_t CheckpointBytes = 64 * 1024;

    std::vector<Block> Blocks;
    std::size_t Size = 0;
    std::size_t LastLineStart = 0;
    // The UTF-16 figures of the bytes before Utf16Counted.
    mutable std::size_t Utf16Counted = 0;
    mutable std::size_t Utf16Size = 0;
    // UTF-16 code units before every CheckpointBytes-th byte.
    mutable std::vector<std::size_t> Utf16Checkpoints;
};

} // namespace window
