#include "window/CommandHistory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace window::test {
namespace {

// The entry box as the window keeps it: Up and Down replace its text with what the history
// gives, and leave it alone when the history gives nothing.
struct TEntry {
    TCommandHistory& History;
    std::string Text;

    // Presses each key of `keys` ('U' for Up, 'D' for Down); what the entry showed after each.
    std::vector<std::string> Press(const std::string& keys)
    {
        std::vector<std::string> shown;
        for (char key : keys) {
            auto recalled = key == 'U' ? History.Older(Text) : History.Newer();
            if (recalled)
                Text = *recalled;
            shown.push_back(Text);
        }
        return shown;
    }

    void Send()
    {
        History.Remember(Text);
        Text.clear();
    }
};

struct TWalkCase {
    const char* Name;
    std::vector<std::string> Sent;
    std::string Draft;  // typed before the first key
    std::string Keys;
    std::vector<std::string> Shown;
};

void PrintTo(const TWalkCase& c, std::ostream* out)
{
    *out << c.Name;
}

class CommandHistoryWalkTest : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(CommandHistoryWalkTest, EntryShowsTheExpectedLines)
{
    const TWalkCase& c = GetParam();
    TCommandHistory history;
    for (const std::string& line : c.Sent)
        history.Remember(line);
    TEntry entry{history, c.Draft};
    EXPECT_EQ(entry.Press(c.Keys), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Walks, CommandHistoryWalkTest,
    ::testing::Values(
        TWalkCase{"UpGoesFromNewestToOldest", {"a", "b", "c"}, "", "UUU", {"c", "b", "a"}},
        TWalkCase{"UpAtOldestChangesNothing", {"a", "b"}, "x", "UUU", {"b", "a", "a"}},
        TWalkCase{"DownWalksBackToTheDraft", {"a", "b", "c"}, "sa", "UUUDDD", {"c", "b", "a", "b", "c", "sa"}},
        TWalkCase{"DownAtNewestChangesNothing", {"a"}, "sa", "DUDD", {"sa", "a", "sa", "sa"}},
        TWalkCase{"UpAfterTheDraftStartsAgain", {"a", "b"}, "x", "UDUUD", {"b", "x", "b", "a", "b"}},
        TWalkCase{"NothingSentChangesNothing", {}, "x", "UD", {"x", "x"}},
        TWalkCase{"ALineLikeTheOneBeforeIsKeptOnce", {"a", "a", "b", "b", "a"}, "", "UUUU", {"a", "b", "a", "a"}},
        TWalkCase{"EmptyLinesAreNotKept", {"", "a", "", "b", ""}, "", "UUU", {"b", "a", "a"}},
        TWalkCase{"BlanksAreKept", {"a", " a", " ", "a "}, "", "UUUUU", {"a ", " ", " a", "a", "a"}},
        TWalkCase{"AnEmptyDraftComesBack", {"a"}, "", "UD", {"a", ""}},
        TWalkCase{"UTF8LinesAsTheyAre", {"say h\xC3\xA9"}, "\xC3\xA9", "UD", {"say h\xC3\xA9", "\xC3\xA9"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CommandHistoryTest, AnEditedRecalledLineIsKeptBesideTheOriginal)
{
    TCommandHistory history;
    TEntry entry{history, {}};
    for (const char* line : {"op alice", "save"}) {
        entry.Text = line;
        entry.Send();
    }
    entry.Press("UU");
    entry.Text += " bob";
    entry.Send();
    EXPECT_EQ(entry.Press("UUUU"), (std::vector<std::string>{"op alice bob", "save", "op alice", "op alice"}));
}

TEST(CommandHistoryTest, EverySendEndsTheWalk)
{
    // Whether or not the line is kept, the next Up starts from the newest line and the next
    // walk's draft is what the entry holds then.
    for (const char* sent : {"b", "", "new"}) {
        SCOPED_TRACE(sent);
        TCommandHistory history;
        history.Remember("a");
        history.Remember("b");
        TEntry entry{history, "old draft"};
        entry.Press("UU");
        entry.Text = sent;
        entry.Send();
        const std::string newest = *sent ? sent : "b";
        EXPECT_EQ(entry.Press("UD"), (std::vector<std::string>{newest, ""}));
    }
}

TEST(CommandHistoryTest, KeepsTheNewestThousandLines)
{
    TCommandHistory history;
    for (std::size_t i = 0; i <= TCommandHistory::kMaxLines; ++i)
        history.Remember(std::to_string(i));
    TEntry entry{history, {}};
    std::vector<std::string> shown = entry.Press(std::string(TCommandHistory::kMaxLines + 1, 'U'));
    EXPECT_EQ(shown.front(), "1000");
    EXPECT_EQ(shown[TCommandHistory::kMaxLines - 1], "1");
    EXPECT_EQ(shown.back(), "1") << "line 0 is gone";
    EXPECT_EQ(entry.Press(std::string(TCommandHistory::kMaxLines, 'D')).back(), "");
}

} // namespace
} // namespace window::test
