#pragma once

#include "app-win32/ComObject.h"
#include "app-win32/UiaCore.h"
#include "app-win32/UiaDeclarations.h"
#include "console/ConsoleTextUnits.h"

namespace win32app {

class TConsoleView;

// What UI Automation clients (screen readers) see of the console view: a read-only document
// named "Console" with the Text pattern, read straight from the transcript. The system calls it
// on the view's thread. A client may hold it after the view is gone: then every call answers that
// the element is no longer available.
class TConsoleUiaProvider final : public TComObject<IRawElementProviderSimple, uia::ITextProvider> {
public:
    TConsoleUiaProvider(const TConsoleView& view, const TUiaCore& uia) : View(&view), Uia(uia) {}

    // The view is going away.
    void Disconnect() { View = nullptr; }
    // The view, or nullptr once it is gone.
    const TConsoleView* Console() const { return View; }
    const TUiaCore& Core() const { return Uia; }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* result) override;
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** result) override;
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* result) override;
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** result) override;

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** result) override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(
        IRawElementProviderSimple* child, uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE RangeFromPoint(uia::UiaPoint point, uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(uia::ITextRangeProvider** result) override;
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(uia::SupportedTextSelection* result) override;

    // A range of this view's text, or a SAFEARRAY holding one.
    TComPtr<uia::ITextRangeProvider> NewRange(console::TTextSpan span);
    SAFEARRAY* ArrayOfRange(console::TTextSpan span);

private:
    const TConsoleView* View;
    const TUiaCore& Uia;
};

// The frame of a call into the console's providers: no place for the result is E_INVALIDARG, the
// result starts out empty, a view that is gone is UIA_E_ELEMENTNOTAVAILABLE, and what the body
// throws becomes an error code. The body gets the view.
template <typename Result, typename Body>
HRESULT AnswerFor(const TConsoleView* view, Result* result, Body&& body)
{
    if (!result)
        return E_INVALIDARG;
    *result = Result{};
    if (!view)
        return uia::ElementNotAvailable;
    return ComCall([&] { return body(*view); });
}

// The same for a call without a result.
template <typename Body>
HRESULT AnswerFor(const TConsoleView* view, Body&& body)
{
    if (!view)
        return uia::ElementNotAvailable;
    return ComCall([&] { return body(*view); });
}

} // namespace win32app
