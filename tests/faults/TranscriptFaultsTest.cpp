// The transcript store when memory runs short: an append that cannot get its memory changes
// nothing held, whichever of its allocations fails, and the store goes on afterwards.
#include "console/TranscriptStore.h"
#include "tests/console/RandomBytes.h"
#include "tests/faults/FaultInjection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <string>

namespace {

using console::TranscriptStore;
using console::test::randomBytes;
constexpr std::size_t Block = TranscriptStore::BlockSize;

struct TState {
    std::string Text;
    std::size_t LastLineStart;
    std::uint64_t Dropped;

    explicit TState(const TranscriptStore& store)
        : Text(store.bytes(0, store.size())), LastLineStart(store.lastLineStart()), Dropped(store.droppedBytes())
    {
    }
};

class TranscriptFault : public testing::TestWithParam<const char*> {};

// The append fills the last block, takes two new ones and drops old ones to stay in its budget;
// each of its allocations on this thread is made to fail in turn.
TEST_P(TranscriptFault, AnAppendThatCannotGetItsMemoryChangesNothing)
{
    const std::string before = randomBytes(2 * Block + 1000, 3) + "\nheld";
    const std::string appended = randomBytes(Block + Block / 2, 4) + "\nlast";
    bool succeeded = false;
    for (long nth = 1; !succeeded; ++nth) {
        ASSERT_LT(nth, 100) << "the append allocates more than expected";
        TranscriptStore store(3 * Block);
        store.append(before);
        const TState held(store);
        try {
            faults::TScopedThreadFault fault(GetParam(), ENOMEM, nth);
            store.append(appended);
            succeeded = true;
        } catch (const std::bad_alloc&) {
            const TState now(store);
            ASSERT_TRUE(now.Text == held.Text) << "allocation " << nth;
            ASSERT_EQ(now.LastLineStart, held.LastLineStart) << "allocation " << nth;
            ASSERT_EQ(now.Dropped, held.Dropped) << "allocation " << nth;
        }
        // Failed or not, the store takes output again.
        store.append("more");
        const std::string expected = succeeded ? before + appended + "more" : before + "more";
        const std::string text = store.bytes(0, store.size());
        ASSERT_TRUE(text.ends_with(expected.substr(expected.size() - Block))) << "allocation " << nth;
    }
}

INSTANTIATE_TEST_SUITE_P(Allocations, TranscriptFault, testing::Values("operator new", "aligned_alloc"),
    [](const auto& info) { return std::string(info.param[0] == 'o' ? "OperatorNew" : "AlignedAlloc"); });

} // namespace
