#include "window/CommandHistory.h"

#include <utility>

namespace window {

void TCommandHistory::Remember(const std::string& line)
{
    if (!line.empty() && (Lines.empty() || Lines.back() != line)) {
        if (Lines.size() == kMaxLines)
            Lines.pop_front();
        Lines.push_back(line);
    }
    Shown = Lines.size();
    Draft.clear();
}

std::optional<std::string> TCommandHistory::Older(const std::string& draft)
{
    if (Shown == 0)
        return std::nullopt;
    if (Shown == Lines.size())
        Draft = draft;
    return Lines[--Shown];
}

std::optional<std::string> TCommandHistory::Newer()
{
    if (Shown == Lines.size())
        return std::nullopt;
    if (++Shown == Lines.size())
        return std::exchange(Draft, {});
    return Lines[Shown];
}

} // namespace window
