#include "app-win32/TranscriptClipboard.h"

#include "platform/SystemError.h"

#include <new>
#include <stdexcept>
#include <string>

namespace win32app {

namespace {

// The bytes of a UTF-8 text up to its last whole character.
std::size_t wholeCharacters(std::string_view utf8)
{
    std::size_t end = utf8.size();
    std::size_t back = 0;
    while (end > 0 && back < 4 && (static_cast<unsigned char>(utf8[end - 1]) & 0xC0) == 0x80) {
        --end;
        ++back;
    }
    if (end == 0)
        return utf8.size();
    const unsigned char lead = static_cast<unsigned char>(utf8[end - 1]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? end - 1 : utf8.size();
}

// Owns a global memory block until the clipboard takes it.
struct GlobalBlock {
    HGLOBAL handle;
    ~GlobalBlock()
    {
        if (handle)
            ::GlobalFree(handle);
    }
};

} // namespace

void CopyToClipboard(HWND owner, const console::TranscriptStore& transcript)
{
    // The transcript's UTF-16 size is known, so the text is converted straight into the block.
    const std::size_t units = transcript.utf16Size();
    GlobalBlock block{::GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t))};
    // A block the system will not give, or one that cannot be locked, is memory running short.
    if (!block.handle)
        throw std::bad_alloc();
    auto* text = static_cast<wchar_t*>(::GlobalLock(block.handle));
    if (!text)
        throw std::bad_alloc();
    std::size_t written = 0;
    std::string carry;
    auto convert = [&](std::string_view utf8) {
        if (utf8.empty())
            return;
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
            text + written, static_cast<int>(units - written));
        written += static_cast<std::size_t>(count);
    };
    // A block boundary may fall inside a character: its start waits for the rest.
    transcript.forEachPiece(0, transcript.size(), [&](std::string_view piece) {
        if (!carry.empty()) {
            std::size_t take = 0;
            while (take < piece.size() && (static_cast<unsigned char>(piece[take]) & 0xC0) == 0x80 && take < 3)
                ++take;
            carry.append(piece.substr(0, take));
            convert(carry);
            carry.clear();
            piece.remove_prefix(take);
        }
        const std::size_t whole = wholeCharacters(piece);
        convert(piece.substr(0, whole));
        carry.assign(piece.substr(whole));
    });
    convert(carry);
    text[written] = L'\0';
    ::GlobalUnlock(block.handle);

    if (!::OpenClipboard(owner))
        throw std::runtime_error("Cannot open clipboard");
    ::EmptyClipboard();
    if (::SetClipboardData(CF_UNICODETEXT, block.handle))
        block.handle = nullptr;
    const int error = platform::lastSystemError();
    ::CloseClipboard();
    if (block.handle)
        throw std::runtime_error("Cannot copy the console's text: " + platform::systemErrorText(error));
}

} // namespace win32app
