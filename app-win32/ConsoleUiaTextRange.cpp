#include "app-win32/ConsoleUiaTextRange.h"

#include "app-win32/ConsoleView.h"
#include "platform/win32/WideText.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

namespace win32app {

using console::TTextSpan;
using console::TTextUnit;

namespace {

// Answered only by ranges of ours, to find one behind a client's pointer.
constexpr GUID OwnRangeId = {0x50752341, 0x7b27, 0x45bd, {0x80, 0x64, 0x76, 0xd7, 0xc2, 0x8e, 0x6f, 0x28}};

std::optional<TTextUnit> unitFor(uia::TextUnit unit)
{
    switch (unit) {
    case uia::TextUnit_Character:
        return TTextUnit::Character;
    case uia::TextUnit_Format:
    case uia::TextUnit_Word:
        return TTextUnit::Word;
    case uia::TextUnit_Line:
    case uia::TextUnit_Paragraph:
        return TTextUnit::Line;
    case uia::TextUnit_Page:
    case uia::TextUnit_Document:
        return TTextUnit::Document;
    }
    return std::nullopt;
}

std::optional<bool> isEnd(uia::TextPatternRangeEndpoint endpoint)
{
    switch (endpoint) {
    case uia::TextPatternRangeEndpoint_Start:
        return false;
    case uia::TextPatternRangeEndpoint_End:
        return true;
    }
    return std::nullopt;
}

std::size_t endpointOf(TTextSpan span, bool end)
{
    return end ? span.End : span.Start;
}

HRESULT emptyArray(VARTYPE type, SAFEARRAY** result)
{
    *result = ::SafeArrayCreateVector(type, 0, 0);
    return *result ? S_OK : E_OUTOFMEMORY;
}

std::wstring upperCase(std::wstring text)
{
    if (!text.empty())
        ::CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

} // namespace

void* TConsoleUiaTextRange::QueryOwn(REFIID iid)
{
    return ::IsEqualIID(iid, OwnRangeId) ? static_cast<uia::ITextRangeProvider*>(this) : nullptr;
}

TConsoleUiaTextRange* TConsoleUiaTextRange::OfThisView(uia::ITextRangeProvider* range) const
{
    if (!range)
        return nullptr;
    TComPtr<uia::ITextRangeProvider> own;
    if (FAILED(range->QueryInterface(OwnRangeId, reinterpret_cast<void**>(own.Receive()))))
        return nullptr;
    // The client holds the range for the whole call.
    auto* ours = static_cast<TConsoleUiaTextRange*>(own.Get());
    return ours->Provider == Provider ? ours : nullptr;
}

std::optional<std::size_t> TConsoleUiaTextRange::EndpointOf(const console::TranscriptStore& store,
    uia::ITextRangeProvider* range, uia::TextPatternRangeEndpoint endpoint) const
{
    const TConsoleUiaTextRange* other = OfThisView(range);
    const std::optional<bool> end = isEnd(endpoint);
    if (!other || !end)
        return std::nullopt;
    return endpointOf(console::ClampedSpan(store, other->Span), *end);
}

HRESULT TConsoleUiaTextRange::Clone(uia::ITextRangeProvider** result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView&) {
        *result = Provider->NewRange(Span).Detach();
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::Compare(uia::ITextRangeProvider* range, BOOL* result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView& view) {
        const TConsoleUiaTextRange* other = OfThisView(range);
        if (!other)
            return E_INVALIDARG;
        const console::TranscriptStore& store = view.Transcript();
        *result = console::ClampedSpan(store, Span) == console::ClampedSpan(store, other->Span);
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::CompareEndpoints(uia::TextPatternRangeEndpoint endpoint, uia::ITextRangeProvider* target,
    uia::TextPatternRangeEndpoint targetEndpoint, int* result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView& view) {
        const console::TranscriptStore& store = view.Transcript();
        const std::optional<bool> end = isEnd(endpoint);
        const std::optional<std::size_t> there = EndpointOf(store, target, targetEndpoint);
        if (!end || !there)
            return E_INVALIDARG;
        // How many characters apart, as the system's edit controls answer.
        const auto here
            = static_cast<long long>(store.utf16Offset(endpointOf(console::ClampedSpan(store, Span), *end)));
        const auto difference = here - static_cast<long long>(store.utf16Offset(*there));
        *result = static_cast<int>(std::clamp<long long>(difference, INT_MIN, INT_MAX));
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::ExpandToEnclosingUnit(uia::TextUnit unit)
{
    return AnswerFor(Provider->Console(), [&](const TConsoleView& view) {
        const std::optional<TTextUnit> ours = unitFor(unit);
        if (!ours)
            return E_INVALIDARG;
        Span = console::ExpandedToUnit(view.Transcript(), Span, *ours);
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::FindAttribute(int attribute, VARIANT value, BOOL, uia::ITextRangeProvider** result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView&) {
        // The one attribute the text has: it is read-only throughout.
        if (attribute == uia::IsReadOnlyAttributeId && value.vt == VT_BOOL && value.boolVal == VARIANT_TRUE)
            *result = Provider->NewRange(Span).Detach();
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase, uia::ITextRangeProvider** result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView& view) {
        const std::size_t wanted = text ? ::SysStringLen(text) : 0;
        if (wanted == 0)
            return E_INVALIDARG;
        const console::TranscriptStore& store = view.Transcript();
        const TTextSpan span = console::ClampedSpan(store, Span);
        std::wstring haystack = platform::win32::wideFromUtf8(store.bytes(span.Start, span.End));
        std::wstring needle(text, wanted);
        if (ignoreCase) {
            haystack = upperCase(std::move(haystack));
            needle = upperCase(std::move(needle));
        }
        const std::size_t found = backward ? haystack.rfind(needle) : haystack.find(needle);
        if (found == std::wstring::npos)
            return S_OK;
        const std::size_t base = store.utf16Offset(span.Start);
        const TTextSpan match{store.byteAtUtf16(base + found), store.byteAtUtf16(base + found + wanted)};
        *result = Provider->NewRange(match).Detach();
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::GetAttributeValue(int attribute, VARIANT* result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView&) {
        if (attribute == uia::IsReadOnlyAttributeId) {
            result->vt = VT_BOOL;
            result->boolVal = VARIANT_TRUE;
            return S_OK;
        }
        const TUiaCore& core = Provider->Core();
        if (!core.GetReservedNotSupportedValue)
            return S_OK;
        const HRESULT got = core.GetReservedNotSupportedValue(&result->punkVal);
        if (SUCCEEDED(got))
            result->vt = VT_UNKNOWN;
        return got;
    });
}

HRESULT TConsoleUiaTextRange::GetBoundingRectangles(SAFEARRAY** result)
{
    // Characters are not mapped to the screen.
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView&) { return emptyArray(VT_R8, result); });
}

HRESULT TConsoleUiaTextRange::GetEnclosingElement(IRawElementProviderSimple** result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView&) {
        return Provider->QueryInterface(uia::IID_IRawElementProviderSimple, reinterpret_cast<void**>(result));
    });
}

HRESULT TConsoleUiaTextRange::GetText(int maxLength, BSTR* result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView& view) {
        if (maxLength < -1)
            return E_INVALIDARG;
        const console::TranscriptStore& store = view.Transcript();
        const TTextSpan span = console::ClampedSpan(store, Span);
        std::size_t end = span.End;
        if (maxLength >= 0)
            end = std::min(end, store.byteAtUtf16(store.utf16Offset(span.Start) + static_cast<std::size_t>(maxLength)));
        std::wstring text = platform::win32::wideFromUtf8(store.bytes(span.Start, end));
        // A character of two UTF-16 units that does not fit whole is left out.
        if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength))
            text.resize(static_cast<std::size_t>(maxLength));
        if (text.size() > UINT_MAX)
            return E_OUTOFMEMORY;
        *result = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *result ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT TConsoleUiaTextRange::Move(uia::TextUnit unit, int count, int* result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView& view) {
        const std::optional<TTextUnit> ours = unitFor(unit);
        if (!ours)
            return E_INVALIDARG;
        *result = console::MoveSpan(view.Transcript(), Span, *ours, count);
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint, uia::TextUnit unit, int count,
    int* result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView& view) {
        const std::optional<TTextUnit> ours = unitFor(unit);
        const std::optional<bool> end = isEnd(endpoint);
        if (!ours || !end)
            return E_INVALIDARG;
        *result = console::MoveSpanEnd(view.Transcript(), Span, *end, *ours, count);
        return S_OK;
    });
}

HRESULT TConsoleUiaTextRange::MoveEndpointByRange(uia::TextPatternRangeEndpoint endpoint,
    uia::ITextRangeProvider* target, uia::TextPatternRangeEndpoint targetEndpoint)
{
    return AnswerFor(Provider->Console(), [&](const TConsoleView& view) {
        const console::TranscriptStore& store = view.Transcript();
        const std::optional<bool> end = isEnd(endpoint);
        const std::optional<std::size_t> there = EndpointOf(store, target, targetEndpoint);
        if (!end || !there)
            return E_INVALIDARG;
        Span = console::ClampedSpan(store, Span);
        console::SetSpanEnd(Span, *end, *there);
        return S_OK;
    });
}

// Nothing in the console can be selected, by the operator or by a client.
HRESULT TConsoleUiaTextRange::Select()
{
    return AnswerFor(Provider->Console(), [](const TConsoleView&) { return uia::InvalidOperation; });
}

HRESULT TConsoleUiaTextRange::AddToSelection()
{
    return Select();
}

HRESULT TConsoleUiaTextRange::RemoveFromSelection()
{
    return Select();
}

// The view always shows the end of the text, for a client as for the operator.
HRESULT TConsoleUiaTextRange::ScrollIntoView(BOOL)
{
    return AnswerFor(Provider->Console(), [](const TConsoleView&) { return S_OK; });
}

HRESULT TConsoleUiaTextRange::GetChildren(SAFEARRAY** result)
{
    return AnswerFor(Provider->Console(), result, [&](const TConsoleView&) { return emptyArray(VT_UNKNOWN, result); });
}

} // namespace win32app
