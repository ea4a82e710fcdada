#pragma once

namespace window {

// A font dialog shows installed faces only: for a console font whose face is missing it opens on
// another face. OK with nothing changed means "keep the font", not "take that stand-in": the
// console keeps `current` when what the dialog showed at OK (`accepted`) is what it showed on
// opening (`opened`), and takes `chosen` otherwise.
template <typename Font, typename Shown>
Font FontAfterDialog(const Font& current, const Font& chosen, const Shown& opened, const Shown& accepted)
{
    return accepted == opened ? current : chosen;
}

} // namespace window
