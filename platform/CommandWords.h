#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The operator's "Arguments" text split into the words a server receives on POSIX, by the shell's
// quoting rules and nothing else. Blanks (space, tab, line end) separate words. Within single
// quotes every character stands for itself; within double quotes too, except that a backslash
// takes away the meaning of a following `"`, `\`, `$` or backquote, and a backslash and line end
// together are dropped; outside quotes a backslash makes the next character an ordinary one (a
// backslash and line end are dropped there too). Quotes next to other characters join them in
// one word, and empty quotes make an empty word. Nothing is expanded or interpreted: `$HOME`, `~`,
// `*`, `$(...)`, backquotes, `;`, `|`, `<`, `#` and the like reach the server as they stand.
struct CommandWords {
    std::vector<std::string> words;
    // Why the text cannot be split, for the operator (e.g. "the arguments have an unclosed double
    // quote"); empty when it can, and then the words are there.
    std::string error;

    explicit operator bool() const { return error.empty(); }
};

CommandWords splitCommandWords(std::string_view text);

// Why the system cannot start a server with `text` as its arguments, for the operator, or "":
// on POSIX the text's quoting (see splitCommandWords); on Windows nothing, as the text goes to the
// server's command line as it stands.
std::string argumentsProblem(std::string_view text);

} // namespace platform
