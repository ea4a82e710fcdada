#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace window {

// The command lines sent in this run, oldest first, and the operator's walk through them with
// Up and Down in the entry. Lines are UTF-8 as typed, without the line end.
class TCommandHistory {
public:
    // The oldest line goes when a new one would make more.
    static constexpr std::size_t kMaxLines = 1000;

    // A line that was sent. An empty line, or one equal to the newest remembered line, is not
    // added again. Every send ends the walk, so the next Up starts from the newest line.
    void Remember(const std::string& line);

    // Up: the line before the one shown. The first Up of a walk keeps `draft`, what the entry
    // held, for Down to bring back. Nothing at the oldest line or with no lines.
    std::optional<std::string> Older(const std::string& draft);

    // Down: the line after the one shown, or the kept draft past the newest line, which ends the
    // walk. Nothing when no walk is under way.
    std::optional<std::string> Newer();

private:
    std::deque<std::string> Lines;
    // The line shown; Lines.size() while no remembered line is (the entry holds the draft).
    std::size_t Shown = 0;
    std::string Draft;
};

} // namespace window
