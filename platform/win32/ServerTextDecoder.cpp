#include "platform/ServerTextDecoder.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace platform {

namespace {

constexpr wchar_t Replacement = L'\xFFFD';

// Every chunk of output is asked: eight bytes at a time.
bool isAscii(std::string_view bytes) noexcept
{
    std::uint64_t seen = 0;
    std::size_t at = 0;
    for (; bytes.size() - at >= 8; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        seen |= word;
    }
    for (; at < bytes.size(); ++at)
        seen |= static_cast<unsigned char>(bytes[at]);
    return (seen & 0x8080808080808080ULL) == 0;
}

} // namespace

ServerTextDecoder::ServerTextDecoder(unsigned codePage)
    : codePage_(codePage == CP_ACP ? ::GetACP() : codePage)
{
    if (codePage_ == CP_UTF8)
        return;
    CPINFO info{};
    if (!::GetCPInfo(codePage_, &info) || info.MaxCharSize > 2)
        throw std::invalid_argument("Code page " + std::to_string(codePage_) + " is not an 8-bit or double-byte code page");
    for (unsigned byte = 0; byte < leadByte_.size(); ++byte)
        leadByte_[byte] = ::IsDBCSLeadByteEx(codePage_, static_cast<BYTE>(byte));
}

std::string_view ServerTextDecoder::take(std::string_view bytes)
{
    if (codePage_ == CP_UTF8)
        return utf8_.take(bytes);
    // Every Windows code page of this kind keeps ASCII as it is: the usual case costs no copy.
    if (pending_.empty() && isAscii(bytes))
        return bytes;

    std::string joined;
    std::string_view text = bytes;
    if (!pending_.empty()) {
        joined.reserve(pending_.size() + bytes.size());
        joined.append(pending_).append(bytes);
        text = joined;
    }
    // Should memory run short on the way, the decoder stays as it was, so that the next chunk
    // still continues the character begun (one lead byte: keeping it asks for no memory).
    const std::string begun = std::exchange(pending_, std::string());
    try {
        return decode(text);
    } catch (const std::bad_alloc&) {
        pending_ = begun;
        throw;
    }
}

std::string_view ServerTextDecoder::decode(std::string_view text)
{
    const std::size_t whole = wholeCharacters(text);
    wide_.clear();
    if (whole > 0) {
        const int length = win32::checkedLength(whole);
        const int needed = ::MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
        if (needed == 0) {
            // Some byte does not decode: find it, a character at a time.
            decodeEachCharacter(text);
            return text_ = win32::utf8FromWide(wide_);
        }
        wide_.resize(static_cast<std::size_t>(needed));
        ::MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, text.data(), length, wide_.data(), needed);
    }
    pending_.assign(text.substr(whole));
    return text_ = win32::utf8FromWide(wide_);
}

std::size_t ServerTextDecoder::wholeCharacters(std::string_view text) const noexcept
{
    // A trail byte can look like a lead byte, so the walk starts from the front.
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = leadByte_[static_cast<unsigned char>(text[at])] ? 2 : 1;
        if (at + length > text.size())
            break;
        at += length;
    }
    return at;
}

void ServerTextDecoder::decodeEachCharacter(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        if (leadByte_[static_cast<unsigned char>(text[at])]) {
            if (at + 1 == text.size()) {
                pending_.assign(text.substr(at));
                return;
            }
            if (appendDecoded(text.substr(at, 2))) {
                at += 2;
                continue;
            }
            // A lead byte without a valid trail stands for one replacement; the byte after it
            // is looked at afresh, so a line break there is kept.
        } else if (appendDecoded(text.substr(at, 1))) {
            ++at;
            continue;
        }
        wide_ += Replacement;
        ++at;
    }
}

bool ServerTextDecoder::appendDecoded(std::string_view character)
{
    wchar_t decoded[2];
    const int count = ::MultiByteToWideChar(codePage_, MB_ERR_INVALID_CHARS, character.data(),
        static_cast<int>(character.size()), decoded, static_cast<int>(std::size(decoded)));
    wide_.append(decoded, static_cast<std::size_t>(count));
    return count > 0;
}

} // namespace platform
