#include "window/TranscriptStore.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace window::test {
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
} // namespace window::test
