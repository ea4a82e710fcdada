#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window {

// A dialog of options that every front end draws with its own controls: each group under its
// title, its fields in order, then OK and Cancel. A new group of options is a new entry here and
// needs nothing new in the front ends.
struct TOptionField {
    enum class TKind {
        Lines,  // several lines of text; Value holds them with "\n" between
        Check,  // a check box; Value is "1" when checked, "" otherwise
        Text,   // one line of text
    };
    TKind Kind;
    // "&" stands before the access key.
    std::string Label;
    std::string Value;
    // A short explanation shown with the field, or "".
    std::string Hint;
};

struct TOptionGroup {
    std::string Title;
    std::vector<TOptionField> Fields;
};

struct TOptionsDialog {
    std::string Title;
    std::vector<TOptionGroup> Groups;
    // Asked on OK with the values as edited: a message for the error box, the dialog staying
    // open, or none to close it.
    std::function<std::optional<std::string>(const TOptionsDialog&)> Check;
};

} // namespace window
