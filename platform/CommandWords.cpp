#include "platform/CommandWords.h"

#include <utility>

namespace platform {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// The characters that a backslash within double quotes takes the meaning of.
bool escapableInDoubleQuotes(char c)
{
    return c == '"' || c == '\\' || c == '$' || c == '`' || c == '\n';
}

CommandWords failure(std::string reason)
{
    return {{}, std::move(reason)};
}

} // namespace

CommandWords splitCommandWords(std::string_view text)
{
    CommandWords result;
    std::string word;
    // Empty quotes make a word too, so a word is there once anything but a blank has been seen.
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            if (inWord)
                result.words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        if (c == '\\') {
            if (i + 1 == text.size())
                return failure("the arguments end in a lone backslash");
            // A backslash and line end continue the word on the next line.
            if (text[++i] != '\n') {
                word += text[i];
                inWord = true;
            }
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos)
                return failure("the arguments have an unclosed single quote");
            word.append(text.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == text.size())
                    return failure("the arguments have an unclosed double quote");
                if (text[i] == '"')
                    break;
                if (text[i] == '\\' && i + 1 < text.size() && escapableInDoubleQuotes(text[i + 1])) {
                    if (text[++i] != '\n')
                        word += text[i];
                } else {
                    word += text[i];
                }
            }
        } else {
            word += c;
        }
    }
    if (inWord)
        result.words.push_back(std::move(word));
    return result;
}

std::string argumentsProblem(std::string_view text)
{
#ifdef _WIN32
    static_cast<void>(text);
    return {};
#else
    return splitCommandWords(text).error;
#endif
}

} // namespace platform
