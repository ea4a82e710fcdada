#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform {

// Searches that run over every chunk of server output. glibc's memchr and memrchr take many bytes
// at a time; Windows' C library has no memrchr, and its memchr (Wine's, at least) goes byte by
// byte, so without glibc these go eight bytes at a time.

namespace detail {

inline constexpr std::uint64_t Ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t High = 0x8080808080808080ULL;

// Whether one of the eight bytes of `word` is `byte`.
inline bool holds(std::uint64_t word, unsigned char byte) noexcept
{
    const std::uint64_t differs = word ^ (Ones * byte);
    return ((differs - Ones) & ~differs & High) != 0;
}

inline std::uint64_t wordAt(const char* at) noexcept
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

inline bool containsByteByWords(std::string_view text, char byte) noexcept
{
    std::size_t at = 0;
    for (; text.size() - at >= 8; at += 8)
        if (holds(wordAt(text.data() + at), static_cast<unsigned char>(byte)))
            return true;
    for (; at < text.size(); ++at)
        if (text[at] == byte)
            return true;
    return false;
}

inline const char* lastOfEitherByWords(const char* begin, const char* end, char a, char b) noexcept
{
    // Back to the word that holds one, then byte by byte.
    const char* at = end;
    for (; at - begin >= 8; at -= 8) {
        const std::uint64_t word = wordAt(at - 8);
        if (holds(word, static_cast<unsigned char>(a)) || holds(word, static_cast<unsigned char>(b)))
            break;
    }
    while (at != begin)
        if (*--at == a || *at == b)
            return at;
    return nullptr;
}

} // namespace detail

// Whether `text` holds `byte`.
inline bool containsByte(std::string_view text, char byte) noexcept
{
#ifdef __GLIBC__
    return !text.empty() && std::memchr(text.data(), byte, text.size()) != nullptr;
#else
    return detail::containsByteByWords(text, byte);
#endif
}

// The last byte in [begin, end) that is `a` or `b`, or nullptr.
inline const char* lastOfEither(const char* begin, const char* end, char a, char b) noexcept
{
#ifdef __GLIBC__
    const std::size_t length = static_cast<std::size_t>(end - begin);
    const char* lastA = static_cast<const char*>(memrchr(begin, a, length));
    const char* lastB = static_cast<const char*>(memrchr(begin, b, length));
    if (lastA == nullptr || lastB == nullptr)
        return lastA != nullptr ? lastA : lastB;
    return lastA > lastB ? lastA : lastB;
#else
    return detail::lastOfEitherByWords(begin, end, a, b);
#endif
}

} // namespace platform
