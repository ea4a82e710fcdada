#pragma once

#include "app-win32/ConsoleUiaProvider.h"

#include <optional>

namespace win32app {

// A range of the console's text for UI Automation clients: two byte positions in the transcript,
// moved by character, word, line (a logical line; paragraphs are the same) and document. The
// console has no formatting and no pages: those units are the next larger ones, as the system's
// rules ask. A range kept over a Clear is brought back into the text on its next use.
class TConsoleUiaTextRange final : public TComObject<uia::ITextRangeProvider> {
public:
    TConsoleUiaTextRange(TComPtr<TConsoleUiaProvider> provider, console::TTextSpan span)
        : Provider(std::move(provider)), Span(span)
    {
    }

    HRESULT STDMETHODCALLTYPE Clone(uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE Compare(uia::ITextRangeProvider* range, BOOL* result) override;
    HRESULT STDMETHODCALLTYPE CompareEndpoints(uia::TextPatternRangeEndpoint endpoint, uia::ITextRangeProvider* target,
        uia::TextPatternRangeEndpoint targetEndpoint, int* result) override;
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(uia::TextUnit unit) override;
    HRESULT STDMETHODCALLTYPE FindAttribute(int attribute, VARIANT value, BOOL backward,
        uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
        uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE GetAttributeValue(int attribute, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) override;
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) override;
    HRESULT STDMETHODCALLTYPE Move(uia::TextUnit unit, int count, int* result) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(uia::TextPatternRangeEndpoint endpoint, uia::TextUnit unit, int count,
        int* result) override;
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(uia::TextPatternRangeEndpoint endpoint,
        uia::ITextRangeProvider* target, uia::TextPatternRangeEndpoint targetEndpoint) override;
    HRESULT STDMETHODCALLTYPE Select() override;
    HRESULT STDMETHODCALLTYPE AddToSelection() override;
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override;
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override;
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) override;

private:
    void* QueryOwn(REFIID iid) override;
    // The range behind a client's pointer when it is one of this view's, else nullptr.
    TConsoleUiaTextRange* OfThisView(uia::ITextRangeProvider* range) const;
    // Where an endpoint of a client's range lies, when the range is this view's and the endpoint valid.
    std::optional<std::size_t> EndpointOf(const console::TranscriptStore& store, uia::ITextRangeProvider* range,
        uia::TextPatternRangeEndpoint endpoint) const;

    TComPtr<TConsoleUiaProvider> Provider;
    console::TTextSpan Span;
};

} // namespace win32app
