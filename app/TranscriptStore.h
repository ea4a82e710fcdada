#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The console transcript as UTF-8 bytes in fixed-size blocks: appending never moves or doubles
// what is already held, so memory stays at about one byte per byte of ASCII output.
//
// A logical line ends at LF, at CR LF or at a lone CR; the break is not part of the line.
class TranscriptStore {
public:
    // One huge page: a block costs one page fault instead of hundreds.
    static constexpr std::size_t BlockSize = 2 * 1024 * 1024;

    void append(std::string_view utf8);
    void clear();

    std::size_t size() const { return Size; }
    bool empty() const { return Size == 0; }
    char at(std::size_t pos) const { return Blocks[pos / BlockSize][pos % BlockSize]; }

    // Calls visit(std::string_view) for the bytes [from, to) piece by piece, in order.
    template <typename Visit>
    void forEachPiece(std::size_t from, std::size_t to, Visit&& visit) const
    {
        while (from < to) {
            const std::size_t offset = from % BlockSize;
            const std::size_t length = std::min(to - from, BlockSize - offset);
            visit(std::string_view(Blocks[from / BlockSize].get() + offset, length));
            from += length;
        }
    }
    std::string bytes(std::size_t from, std::size_t to) const;

    // Start of the last logical line: the position just behind the last line break.
    std::size_t lastLineStart() const { return LastLineStart; }

    // Start of the logical line that ends at lineEnd, searching back no further than
    // lineEnd - maxSearch. Returns npos when the line starts before that.
    std::size_t lineStartBefore(std::size_t lineEnd, std::size_t maxSearch) const;

    // End of the line before the one that starts at lineStart (lineStart > 0): where its break begins.
    std::size_t previousLineEnd(std::size_t lineStart) const;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    struct BlockRelease {
        void operator()(char* block) const;
    };
    using Block = std::unique_ptr<char[], BlockRelease>;
    static Block newBlock();

    std::vector<Block> Blocks;
    std::size_t Size = 0;
    std::size_t LastLineStart = 0;
};

} // namespace app
