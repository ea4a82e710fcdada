#include "console/TranscriptStore.h"

#include "platform/ConsoleText.h"
#include "tests/console/RandomBytes.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace console::test {
namespace {

// The logical lines of `text` as [start, end) pairs, found by a plain scan from the front.
std::vector<std::pair<std::size_t, std::size_t>> referenceLines(const std::string& text)
{
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        const bool crLf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (crLf || text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(start, i);
            i += crLf ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    lines.emplace_back(start, text.size());
    return lines;
}

struct BoundaryCase {
    const char* name;
    std::string aroundBoundary;
    int offset;  // where aroundBoundary starts, relative to the block boundary
};

void PrintTo(const BoundaryCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class TranscriptStoreLines : public testing::TestWithParam<BoundaryCase> {};

// The store walks lines backward across its blocks as a plain scan of the whole text would.
TEST_P(TranscriptStoreLines, AreFoundAcrossBlocksAsAPlainScanFindsThem)
{
    constexpr std::size_t block = TranscriptStore::BlockSize;
    std::string text(block + 3000, 'a');
    for (std::size_t at = 1000; at < text.size(); at += 1000)
        text[at] = '\n';
    text.replace(block + GetParam().offset, GetParam().aroundBoundary.size(), GetParam().aroundBoundary);

    TranscriptStore store;
    for (std::size_t at = 0; at < text.size(); at += 4099)
        store.append(std::string_view(text).substr(at, 4099));
    // The walk reads compressed blocks back, as it does in a long transcript.
    store.finishCompression();
    ASSERT_EQ(store.bytes(0, store.size()), text);

    const auto lines = referenceLines(text);
    std::size_t end = store.size();
    std::size_t start = store.lastLineStart();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        ASSERT_EQ(std::make_pair(start, end), *line);
        if (start == 0)
            break;
        end = store.previousLineEnd(start);
        start = store.lineStartBefore(end, 5000);
    }
    EXPECT_EQ(start, 0u);
    // A line longer than the search is reported as such.
    EXPECT_EQ(store.lineStartBefore(lines.front().second, 10), TranscriptStore::npos);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, TranscriptStoreLines,
    testing::Values(BoundaryCase{"CrLfSplitByTheBoundary", "x\r\ny", -2}, BoundaryCase{"LfFirstInABlock", "\ny", 0},
        BoundaryCase{"LfLastInABlock", "\ny", -1}, BoundaryCase{"LoneCrLastInABlock", "\ry", -1},
        BoundaryCase{"CrThenCrLf", "\r\r\n\n", -2}, BoundaryCase{"NoBreakNearTheBoundary", "yyyy", -2}),
    [](const auto& info) { return std::string(info.param.name); });

constexpr std::size_t Block = TranscriptStore::BlockSize;

// Log-like lines, numbered so that no two blocks are alike.
std::string logLines(std::size_t size)
{
    std::string text;
    for (int line = 0; text.size() < size; ++line)
        text += "[12:00:" + std::to_string(line % 60) + "] [Server thread/INFO]: player" + std::to_string(line % 97)
            + " joined the game (" + std::to_string(line) + ")\n";
    text.resize(size);
    return text;
}

std::string allOf(const TranscriptStore& store)
{
    return store.bytes(0, store.size());
}

std::string allOf(const TranscriptSnapshot& snapshot)
{
    std::string held;
    snapshot.forEachPiece([&](std::string_view piece) { held += piece; });
    return held;
}

struct RoundTripCase {
    const char* name;
    std::string text;
    // Whether its full blocks take less memory once compressed.
    bool compresses;
};

void PrintTo(const RoundTripCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

std::string utf8AcrossTheEdge()
{
    // A four-byte character with its first byte last in the first block, then more of them.
    std::string text = logLines(Block - 1);
    while (text.size() < Block + 5000)
        text += "\xF0\x9F\x98\x80 Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\n";
    return text;
}

class TranscriptRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// What goes in comes out, from the store and from a snapshot, once its full blocks are compressed;
// only text that compresses well is held compressed.
TEST_P(TranscriptRoundTrip, ReadsBackWhatWasAppendedOnceCompressed)
{
    const std::string& text = GetParam().text;
    TranscriptStore store;
    for (std::size_t at = 0; at < text.size(); at += 8192)
        store.append(std::string_view(text).substr(at, 8192));
    store.finishCompression();

    // Before any read fills the cache; the block made ahead for the next append counts too.
    const std::size_t fullBlocks = text.size() / Block;
    const std::size_t raw = fullBlocks * Block + (text.size() % Block == 0 ? 0 : Block) + Block;
    if (GetParam().compresses)
        EXPECT_LT(store.memoryBytes(), raw - fullBlocks * Block / 2);
    else
        EXPECT_LE(store.memoryBytes(), raw * 105 / 100);

    EXPECT_EQ(store.size(), text.size());
    EXPECT_TRUE(allOf(store) == text);
    EXPECT_TRUE(allOf(store.snapshot()) == text);
    // Reads one byte at a time across the blocks, as the text units do.
    for (std::size_t pos = Block - 8; pos < std::min(text.size(), Block + 8); ++pos)
        ASSERT_EQ(store.at(pos), text[pos]) << pos;
}

INSTANTIATE_TEST_SUITE_P(Texts, TranscriptRoundTrip,
    testing::Values(RoundTripCase{"Empty", "", false}, RoundTripCase{"AsciiLogLines", logLines(3 * Block + 777), true},
        RoundTripCase{"OneFullBlock", logLines(Block), true},
        RoundTripCase{"Utf8CharactersAcrossABlockEdge", utf8AcrossTheEdge(), true},
        RoundTripCase{"IncompressibleBytes", randomBytes(2 * Block + 100, 7), false}),
    [](const auto& info) { return std::string(info.param.name); });

// UTF-16 offsets, as accessibility asks for them, agree both ways across a compressed block edge.
TEST(TranscriptStore, CountsUtf16AcrossACompressedBlockEdge)
{
    const std::string text = utf8AcrossTheEdge();
    TranscriptStore store;
    store.append(text);
    store.finishCompression();
    const std::size_t before = Block - 1;
    EXPECT_EQ(store.byteAtUtf16(store.utf16Offset(before)), before);
    EXPECT_EQ(store.utf16Offset(before + 4), store.utf16Offset(before) + 2);
    EXPECT_EQ(store.byteAtUtf16(store.utf16Offset(before) + 1), before);
    EXPECT_EQ(store.byteAtUtf16(store.utf16Offset(before + 4)), before + 4);
}

std::string markerFor(std::uint64_t dropped)
{
    return "(Earlier output dropped: " + std::to_string(dropped) + " bytes.)" + platform::ConsoleLineEnd;
}

// Past its budget the store drops its oldest blocks whole and says so in its first line, which
// snapshots show too; positions of what is still held are found again; a clear forgets the count.
TEST(TranscriptStore, DropsItsOldestBlocksWholeBeyondItsBudget)
{
    // Incompressible, so that each block costs its full size.
    const std::string text = randomBytes(5 * Block + 300, 11) + "\nlast line";
    TranscriptStore store(3 * Block);
    store.append(std::string_view(text).substr(0, 3 * Block));
    store.finishCompression();
    EXPECT_EQ(store.droppedBytes(), 0u);
    const std::uint64_t kept = store.absolutePosition(3 * Block + 5);
    store.append(std::string_view(text).substr(3 * Block));

    const std::uint64_t dropped = store.droppedBytes();
    ASSERT_EQ(dropped, 3 * Block);
    const std::string marker = markerFor(dropped);
    const std::string shown = marker + text.substr(dropped);
    EXPECT_TRUE(allOf(store) == shown);
    EXPECT_TRUE(allOf(store.snapshot()) == shown);
    EXPECT_LE(store.memoryBytes(), 3 * Block + Block / 2);
    EXPECT_EQ(store.lastLineStart(), shown.size() - 9);
    // The marker is a line of its own, and the held text's first line starts behind it.
    EXPECT_EQ(store.firstBreakIn(0, store.size()), marker.find_first_of("\r\n"));
    EXPECT_EQ(store.lineStartBefore(marker.size() + 10, 100), marker.size());
    EXPECT_EQ(store.utf16Offset(marker.size()), marker.size());
    EXPECT_EQ(store.byteAtUtf16(3), 3u);
    EXPECT_EQ(store.at(store.positionOf(kept)), text[3 * Block + 5]);
    EXPECT_EQ(store.positionOf(5), marker.size());

    store.clear();
    store.append("after the clear");
    EXPECT_EQ(store.droppedBytes(), 0u);
    EXPECT_EQ(allOf(store), "after the clear");
}

// A character cut by a drop goes whole: the text begins on a character, and UTF-16 offsets,
// whether counted before the drop or after it, agree with the text shown.
TEST(TranscriptStore, DropsTheRestOfACharacterCutByTheDrop)
{
    // A four-byte character from the last byte of the second block on; three blocks in all.
    const std::string first = logLines(2 * Block - 1) + "\xF0\x9F\x98\x80" + logLines(Block - 3);
    const std::string second = logLines(Block + Block / 2);
    for (const bool countedBefore : {false, true}) {
        // Held text is limited to three blocks: the second append drops two.
        TranscriptStore store(64 * Block, 3 * Block);
        store.append(first);
        store.finishCompression();
        if (countedBefore)
            (void)store.utf16Size();
        store.append(second);

        ASSERT_EQ(store.droppedBytes(), 2 * Block + 3);
        const std::string marker = markerFor(2 * Block + 3);
        EXPECT_TRUE(allOf(store) == marker + first.substr(2 * Block + 3) + second);
        EXPECT_TRUE(allOf(store.snapshot()) == allOf(store));
        // All ASCII from here on: one unit a byte.
        EXPECT_EQ(store.utf16Size(), store.size());
        EXPECT_EQ(store.utf16Offset(marker.size() + 10), marker.size() + 10);
        EXPECT_EQ(store.byteAtUtf16(marker.size()), marker.size());
        EXPECT_EQ(store.byteAtUtf16(store.size() - 1), store.size() - 1);
        EXPECT_EQ(store.lastLineStart(), store.size() - (second.size() - second.find_last_of('\n') - 1));
    }
}

// The budget counts blocks as they are held: compressed text fits many times its budget. The text
// held has a limit of its own (in a 32-bit build, where positions must not run out).
TEST(TranscriptStore, CountsTheBudgetAfterCompressionAndLimitsTheTextHeld)
{
    const std::string text = logLines(8 * Block);
    TranscriptStore store(3 * Block);
    TranscriptStore limited(3 * Block, 4 * Block);
    for (std::size_t at = 0; at < text.size(); at += Block) {
        for (TranscriptStore* each : {&store, &limited}) {
            each->append(std::string_view(text).substr(at, Block));
            each->finishCompression();
        }
    }
    EXPECT_EQ(store.droppedBytes(), 0u);
    EXPECT_TRUE(allOf(store) == text);
    EXPECT_EQ(limited.droppedBytes(), 4 * Block);
    EXPECT_TRUE(allOf(limited) == markerFor(4 * Block) + text.substr(4 * Block));
}

// Copy and Save read a snapshot on their own thread while the window goes on appending, its
// blocks are compressed and replaced, and it is cleared.
TEST(TranscriptStore, ASnapshotReadsOnAnotherThreadWhileBlocksCompress)
{
    const std::string text = logLines(4 * Block + 1000);
    TranscriptStore store;
    store.append(text);
    const TranscriptSnapshot snapshot = store.snapshot();
    std::string read;
    std::thread reader([&] { read = allOf(snapshot); });
    for (int i = 0; i < 3; ++i)
        store.append(logLines(Block));
    store.finishCompression();
    store.clear();
    reader.join();
    EXPECT_TRUE(read == text);
}

TEST(TranscriptStore, ASnapshotKeepsItsTextThroughLaterAppendsAndAClear)
{
    TranscriptStore store;
    store.append("before\r\n");
    const TranscriptSnapshot snapshot = store.snapshot();
    store.append("after");
    store.clear();
    EXPECT_TRUE(store.empty());
    std::string held;
    snapshot.forEachPiece([&](std::string_view piece) { held += piece; });
    EXPECT_EQ(held, "before\r\n");
}

} // namespace
} // namespace console::test
