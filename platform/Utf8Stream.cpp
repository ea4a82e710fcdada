#include "platform/Utf8Stream.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

enum class Sequence { Valid, Invalid, Unfinished };

// Looks at the character that starts at `at`: whether it is valid (and how long it is), invalid
// (its lead then stands alone for one replacement), or cut off by the end of the text.
Sequence classify(const unsigned char* at, const unsigned char* end, std::size_t& length)
{
    const unsigned char lead = at[0];
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        length = 1;
        return Sequence::Valid;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms and no surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // No overlong forms and nothing above U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        length = 1;
        return Sequence::Invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (at + i == end)
            return Sequence::Unfinished;
        const unsigned char byte = at[i];
        if (byte < low || byte > high) {
            // One replacement for the lead; the bytes after it are looked at afresh.
            length = 1;
            return Sequence::Invalid;
        }
        low = 0x80;
        high = 0xBF;
    }
    return Sequence::Valid;
}

// How many bytes at the start of [begin, end) are whole valid characters.
std::size_t validPrefix(const unsigned char* begin, const unsigned char* end)
{
    const unsigned char* at = begin;
    while (at != end) {
        // ASCII, the usual case, 32 and then 8 bytes at a time.
        while (end - at >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, at, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) != 0)
                break;
            at += 32;
        }
        if (at == end)
            break;
        if (end - at >= 8) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (*at < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        if (classify(at, end, length) != Sequence::Valid)
            break;
        at += length;
    }
    return static_cast<std::size_t>(at - begin);
}

} // namespace

bool isUtf8(std::string_view bytes) noexcept
{
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    return validPrefix(begin, begin + bytes.size()) == bytes.size();
}

std::string_view TUtf8Stream::take(std::string_view bytes)
{
    if (Pending.empty()) {
        const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
        const std::size_t valid = validPrefix(begin, begin + bytes.size());
        if (valid == bytes.size())
            return bytes;
        return repair(bytes, valid);
    }
    // Finish the character the last chunk began; this joins the two, which is rare. Should memory
    // run short on the way, the stream stays as it was, so that the next chunk still continues it.
    std::string joined;
    joined.reserve(Pending.size() + bytes.size());
    joined.append(Pending).append(bytes);
    const std::string begun = std::exchange(Pending, std::string());
    try {
        return repair(joined, 0);
    } catch (const std::bad_alloc&) {
        Pending = begun;
        throw;
    }
}

// The slow way, from the first byte that is not part of a whole valid character.
std::string_view TUtf8Stream::repair(std::string_view bytes, std::size_t validUpTo)
{
    Repaired.assign(bytes.substr(0, validUpTo));
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data()) + validUpTo;
    const auto* end = reinterpret_cast<const unsigned char*>(bytes.data()) + bytes.size();
    while (at != end) {
        const std::size_t valid = validPrefix(at, end);
        Repaired.append(reinterpret_cast<const char*>(at), valid);
        at += valid;
        if (at == end)
            break;
        std::size_t length = 0;
        if (classify(at, end, length) == Sequence::Unfinished) {
            Pending.assign(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));
            break;
        }
        Repaired.append(Replacement);
        at += length;
    }
    return Repaired;
}

} // namespace platform
