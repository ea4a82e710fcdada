#include "app-win32/ConsoleUiaProvider.h"

#include "app-win32/ConsoleUiaTextRange.h"
#include "app-win32/ConsoleView.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <algorithm>
#include <new>

namespace win32app {

namespace {

void setBool(VARIANT* result, bool value)
{
    result->vt = VT_BOOL;
    result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace

TComPtr<uia::ITextRangeProvider> TConsoleUiaProvider::NewRange(console::TTextSpan span)
{
    return MakeComObject<TConsoleUiaTextRange>(TComPtr<TConsoleUiaProvider>(this), span);
}

SAFEARRAY* TConsoleUiaProvider::ArrayOfRange(console::TTextSpan span)
{
    const TComPtr<uia::ITextRangeProvider> range = NewRange(span);
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    if (!array)
        throw std::bad_alloc();
    LONG index = 0;
    // The array takes a reference of its own.
    const HRESULT put = ::SafeArrayPutElement(array, &index, static_cast<IUnknown*>(range.Get()));
    if (FAILED(put)) {
        ::SafeArrayDestroy(array);
        throw std::bad_alloc();
    }
    return array;
}

HRESULT TConsoleUiaProvider::get_ProviderOptions(ProviderOptions* result)
{
    return AnswerFor(View, result, [&](const TConsoleView&) {
        // No UseComThreading: the system calls in on the view's own thread, which owns the transcript.
        *result = ProviderOptions_ServerSideProvider;
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::GetPatternProvider(PATTERNID pattern, IUnknown** result)
{
    return AnswerFor(View, result, [&](const TConsoleView&) {
        if (pattern == UIA_TextPatternId) {
            *result = static_cast<uia::ITextProvider*>(this);
            AddRef();
        }
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::GetPropertyValue(PROPERTYID property, VARIANT* result)
{
    return AnswerFor(View, result, [&](const TConsoleView&) {
        switch (property) {
        case UIA_ControlTypePropertyId:
            result->vt = VT_I4;
            result->lVal = uia::DocumentControlTypeId;
            break;
        case UIA_NamePropertyId:
            result->bstrVal = ::SysAllocString(platform::win32::wideFromUtf8(window::ConsoleAccessibleName).c_str());
            if (!result->bstrVal)
                return E_OUTOFMEMORY;
            result->vt = VT_BSTR;
            break;
        // Text to read, not to edit or to focus: the caret stays at its end.
        case UIA_ValueIsReadOnlyPropertyId:
            setBool(result, true);
            break;
        case UIA_IsKeyboardFocusablePropertyId:
        case UIA_HasKeyboardFocusPropertyId:
            setBool(result, false);
            break;
        default:
            // The system's answer, or the window's through the host provider.
            break;
        }
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::get_HostRawElementProvider(IRawElementProviderSimple** result)
{
    return AnswerFor(View, result, [&](const TConsoleView& view) {
        return Uia.HostProviderFromHwnd ? Uia.HostProviderFromHwnd(view.Handle(), result) : S_OK;
    });
}

HRESULT TConsoleUiaProvider::GetSelection(SAFEARRAY** result)
{
    return AnswerFor(View, result, [&](const TConsoleView& view) {
        // Nothing can be selected; the caret is where text comes in, at the end.
        const std::size_t end = view.Transcript().size();
        *result = ArrayOfRange({end, end});
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::GetVisibleRanges(SAFEARRAY** result)
{
    return AnswerFor(View, result, [&](const TConsoleView& view) {
        const console::TranscriptStore& store = view.Transcript();
        *result = ArrayOfRange(console::ClampedSpan(store, {view.FirstVisibleByte(), store.size()}));
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::RangeFromChild(IRawElementProviderSimple*, uia::ITextRangeProvider** result)
{
    // The text has no embedded objects.
    return AnswerFor(View, result, [&](const TConsoleView&) { return E_INVALIDARG; });
}

HRESULT TConsoleUiaProvider::RangeFromPoint(uia::UiaPoint, uia::ITextRangeProvider** result)
{
    return AnswerFor(View, result, [&](const TConsoleView& view) {
        // Points are not mapped to characters: the answer is the start of what is in view.
        const std::size_t start = std::min(view.FirstVisibleByte(), view.Transcript().size());
        *result = NewRange({start, start}).Detach();
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::get_DocumentRange(uia::ITextRangeProvider** result)
{
    return AnswerFor(View, result, [&](const TConsoleView& view) {
        *result = NewRange({0, view.Transcript().size()}).Detach();
        return S_OK;
    });
}

HRESULT TConsoleUiaProvider::get_SupportedTextSelection(uia::SupportedTextSelection* result)
{
    return AnswerFor(View, result, [&](const TConsoleView&) {
        *result = uia::SupportedTextSelection_None;
        return S_OK;
    });
}

} // namespace win32app
