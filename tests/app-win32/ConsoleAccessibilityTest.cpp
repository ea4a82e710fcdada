/*
 * Drives a console view the way a UI Automation client would and checks what it is told, without a
 * real client for all but the last test. The fixture gives the view a set of replacement core
 * functions that record providers, disconnects and event times; a WM_GETOBJECT message makes the
 * view hand over its provider, from which the tests go on to the text pattern and then to ranges.
 * Events come only while messages are served, so the tests on timing alternate between changing
 * the text and running the message loop. The last test leaves the replacements out and asks the
 * system's own core.
 */
#include "app-win32/ComPtr.h"
#include "app-win32/ConsoleView.h"
#include "MessageServing.h"
#include "app-win32/UiaDeclarations.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

using win32app::TComPtr;
using win32app::TConsoleView;
using win32app::test::serveUntil;
using win32app::test::serveWaitingMessages;
using win32app::TUiaCore;
namespace uia = win32app::uia;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A BSTR owned for a test.
struct TOwnedText {
    // Filled through its address by calls that hand over a BSTR. It is not to be copied, since
    // both copies would free the same string.
    BSTR Text = nullptr;
    ~TOwnedText() { ::SysFreeString(Text); }
    // The length comes from the BSTR itself and not from a terminator, so a null character inside
    // the text would not cut it short. A null BSTR reads as empty.
    std::wstring Value() const { return Text ? std::wstring(Text, ::SysStringLen(Text)) : std::wstring(); }
};

// A maxLength of -1 asks for the text without a limit. A failing call is recorded as a test
// failure and gives an empty string, so the caller carries on.
std::wstring textOf(uia::ITextRangeProvider* range, int maxLength = -1)
{
    TOwnedText text;
    EXPECT_EQ(range->GetText(maxLength, &text.Text), S_OK);
    return text.Value();
}

// The view under a UI Automation core of the test's: it keeps the provider that the view hands
// over for WM_GETOBJECT, and counts the events raised, with their times.
class ConsoleAccessibilityTest : public ::testing::Test {
protected:
    ConsoleAccessibilityTest()
    {
        // The result 1 is a mark: Provider() looks for it as the answer to WM_GETOBJECT, which
        // shows that the view passes the core's result on to the asker.
        Core.ReturnRawElementProvider = [this](HWND window, WPARAM, LPARAM, IRawElementProviderSimple* provider) {
            Windows.push_back(window);
            Returned.push_back(provider);
            return LRESULT{1};
        };
        Core.RaiseAutomationEvent = [this](IRawElementProviderSimple* provider, int event) {
            EXPECT_EQ(provider, Returned.front().Get()) << "an event for another element";
            EXPECT_EQ(event, uia::TextChangedEventId);
            Events.push_back(Clock::now());
            return S_OK;
        };
        // Reads the flag at each call, so a test can have the clients stop and start listening
        // while the view lives.
        Core.ClientsAreListening = [this] { return Listening ? TRUE : FALSE; };
        Core.DisconnectProvider = [this](IRawElementProviderSimple* provider) {
            Disconnected.push_back(provider);
            return S_OK;
        };
        Parent = ::CreateWindowExW(0, L"STATIC", L"console view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 480, 320,
            nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        View = std::make_unique<TConsoleView>(Parent, 1, Core);
        ::MoveWindow(View->Handle(), 0, 0, 400, 240, TRUE);
    }
    ~ConsoleAccessibilityTest() override
    {
        // The view goes first: its end calls back into Core, whose functions write to the vectors
        // below, and its window is a child of Parent.
        View.reset();
        ::DestroyWindow(Parent);
    }

    // The provider, as a client's WM_GETOBJECT gets it.
    TComPtr<IRawElementProviderSimple> Provider()
    {
        // Each call sends a new request and so adds an entry to Returned; tests that count entries
        // have to reckon with that.
        EXPECT_EQ(::SendMessageW(View->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(uia::RootObjectId)), 1);
        return Returned.empty() ? nullptr : Returned.back();
    }

    // Gives null when there is no provider or no text pattern, so callers assert on the result
    // before they use it.
    TComPtr<uia::ITextProvider> TextPattern(IRawElementProviderSimple* provider)
    {
        if (!provider)
            return nullptr;
        TComPtr<IUnknown> pattern;
        EXPECT_EQ(provider->GetPatternProvider(UIA_TextPatternId, pattern.Receive()), S_OK);
        TComPtr<uia::ITextProvider> text;
        if (pattern) {
            EXPECT_EQ(pattern->QueryInterface(uia::IID_ITextProvider, reinterpret_cast<void**>(text.Receive())),
                S_OK);
        }
        return text;
    }

    // Asks anew through WM_GETOBJECT and takes a range over the text as it is now. Text appended
    // later is not in that range; a test that wants it calls this again.
    TComPtr<uia::ITextRangeProvider> DocumentRange()
    {
        const TComPtr<uia::ITextProvider> text = TextPattern(Provider().Get());
        TComPtr<uia::ITextRangeProvider> range;
        if (text) {
            EXPECT_EQ(text->get_DocumentRange(range.Receive()), S_OK);
        }
        return range;
    }

    TUiaCore Core;
    bool Listening = true;
    // What the view handed over for WM_GETOBJECT and for its window's end, in turn.
    std::vector<HWND> Windows;
    // Holds references, which count when a test looks at the provider's reference count. The
    // view's end adds a null entry.
    std::vector<TComPtr<IRawElementProviderSimple>> Returned;
    std::vector<TComPtr<IRawElementProviderSimple>> Disconnected;
    std::vector<Clock::time_point> Events;
    HWND Parent = nullptr;
    std::unique_ptr<TConsoleView> View;
};

} // namespace


// What a screen reader asks first: which element this is, and how to read it.
TEST_F(ConsoleAccessibilityTest, AnswersAsAReadOnlyDocumentNamedConsoleWithTheTextPattern)
{
    const TComPtr<IRawElementProviderSimple> provider = Provider();
    ASSERT_TRUE(provider);
    EXPECT_EQ(Provider(), provider) << "a second client gets another element";
    // Other object ids are the system's (MSAA's client object).
    EXPECT_EQ(::SendMessageW(View->Handle(), WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT)), 0);
    // The two come from the two calls of Provider(). A third would mean that the request for the
    // client object had reached the core as well.
    EXPECT_EQ(Returned.size(), 2u);

    ProviderOptions options{};
    EXPECT_EQ(provider->get_ProviderOptions(&options), S_OK);
    EXPECT_EQ(options, ProviderOptions_ServerSideProvider);
    struct TProperty {
        PROPERTYID Id;
        VARTYPE Type;
        long Value;
    };
    for (const TProperty& expected : {TProperty{UIA_ControlTypePropertyId, VT_I4, uia::DocumentControlTypeId},
             TProperty{UIA_ValueIsReadOnlyPropertyId, VT_BOOL, VARIANT_TRUE},
             TProperty{UIA_IsKeyboardFocusablePropertyId, VT_BOOL, VARIANT_FALSE}}) {
        // Left uninitialised, so the type and the value checked below have to be written by the
        // provider.
        VARIANT value;
        EXPECT_EQ(provider->GetPropertyValue(expected.Id, &value), S_OK);
        EXPECT_EQ(value.vt, expected.Type) << "property " << expected.Id;
        // The type tells which member of the union is valid. VARIANT_TRUE is -1 as a 16-bit value
        // and stays -1 when widened to long, so one column serves both types.
        EXPECT_EQ(value.vt == VT_I4 ? value.lVal : value.boolVal, expected.Value) << "property " << expected.Id;
    }
    VARIANT name;
    EXPECT_EQ(provider->GetPropertyValue(UIA_NamePropertyId, &name), S_OK);
    ASSERT_EQ(name.vt, VT_BSTR);
    EXPECT_STREQ(name.bstrVal, L"Console");
    ::VariantClear(&name);

    TComPtr<IUnknown> value;
    // A pattern the element lacks is no error in UI Automation: the call succeeds and the pointer
    // stays null.
    EXPECT_EQ(provider->GetPatternProvider(UIA_ValuePatternId, value.Receive()), S_OK);
    EXPECT_FALSE(value);
    const TComPtr<uia::ITextProvider> text = TextPattern(provider.Get());
    ASSERT_TRUE(text);
    uia::SupportedTextSelection selection{};
    EXPECT_EQ(text->get_SupportedTextSelection(&selection), S_OK);
    EXPECT_EQ(selection, uia::SupportedTextSelection_None);

    TComPtr<uia::ITextRangeProvider> range;
    ASSERT_EQ(text->get_DocumentRange(range.Receive()), S_OK);
    VARIANT readOnly;
    EXPECT_EQ(range->GetAttributeValue(uia::IsReadOnlyAttributeId, &readOnly), S_OK);
    EXPECT_EQ(readOnly.vt, VT_BOOL);
    EXPECT_EQ(readOnly.boolVal, VARIANT_TRUE);
    TComPtr<IRawElementProviderSimple> enclosing;
    EXPECT_EQ(range->GetEnclosingElement(enclosing.Receive()), S_OK);
    EXPECT_EQ(enclosing, provider);
    // Goes with SupportedTextSelection_None above: an element that offers no selection refuses to
    // have one made.
    EXPECT_EQ(range->Select(), uia::InvalidOperation);
}

// A screen reader's walk: the whole text, then line by line and word by word, in UTF-16 as it
// counts characters, a character beyond the first plane included.
TEST_F(ConsoleAccessibilityTest, ReadsTheTranscriptByDocumentLineWordAndCharacter)
{
    View->Append("Starting Velmor in C:\\velmor.exe...\r\n");
    // Appended as UTF-8, read back as UTF-16: the accented letter takes two bytes but one unit,
    // the emoji four bytes but two units. The counts below are in units.
    View->Append("say h\xC3\xA9llo w\xF0\x9F\x98\x80rld\r\n");
    View->Append("prompt>");
    const TComPtr<uia::ITextRangeProvider> document = DocumentRange();
    ASSERT_TRUE(document);
    EXPECT_EQ(textOf(document.Get()),
        L"Starting Velmor in C:\\velmor.exe...\r\nsay h\u00E9llo w\U0001F600rld\r\nprompt>");
    EXPECT_EQ(textOf(document.Get(), 8), L"Starting");

    TComPtr<uia::ITextRangeProvider> range;
    // The steps below move only the clone. The document range must stay whole, as it is the
    // measure for the comparisons further down.
    ASSERT_EQ(document->Clone(range.Receive()), S_OK);
    int moved = 0;
    // The clone covers the whole text, and expanding cuts it down to the line its start is in,
    // line break included.
    EXPECT_EQ(range->ExpandToEnclosingUnit(uia::TextUnit_Line), S_OK);
    EXPECT_EQ(textOf(range.Get()), L"Starting Velmor in C:\\velmor.exe...\r\n");
    EXPECT_EQ(range->Move(uia::TextUnit_Line, 1, &moved), S_OK);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(textOf(range.Get()), L"say h\u00E9llo w\U0001F600rld\r\n");
    // A move first narrows the range to the unit at its start, here \"say \", and then goes on by
    // the count. So a line moved by one word becomes one word, with the space behind it.
    EXPECT_EQ(range->Move(uia::TextUnit_Word, 1, &moved), S_OK);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(textOf(range.Get()), L"h\u00E9llo ");
    // Only the end moves, over the next word. The line break is not part of that word, so the text
    // ends at \"rld\".
    EXPECT_EQ(range->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_End, uia::TextUnit_Word, 1, &moved), S_OK);
    EXPECT_EQ(textOf(range.Get()), L"h\u00E9llo w\U0001F600rld");
    // Eight UTF-16 units end inside the emoji: it is left out whole.
    EXPECT_EQ(textOf(range.Get(), 8), L"h\u00E9llo w");
    // The seven units are the five letters, the space and the \"w\", which puts the start right
    // before the emoji.
    EXPECT_EQ(range->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_Start, uia::TextUnit_Character, 7, &moved), S_OK);
    EXPECT_EQ(textOf(range.Get()), L"\U0001F600rld");

    int order = 0;
    EXPECT_EQ(range->CompareEndpoints(uia::TextPatternRangeEndpoint_Start, document.Get(),
                  uia::TextPatternRangeEndpoint_Start, &order),
        S_OK);
    // Counted in UTF-16 units from the start of the text: 37 for the first line with its break, 4
    // for \"say \" and 7 up to the emoji. In UTF-8 bytes it would be 49, for the accented letter.
    EXPECT_EQ(order, 37 + 4 + 7);
    // Five are asked for, but only one line follows the second. The move stops there and reports
    // the count it managed.
    EXPECT_EQ(range->Move(uia::TextUnit_Paragraph, 5, &moved), S_OK);
    EXPECT_EQ(moved, 1) << "moved past the last line";
    EXPECT_EQ(textOf(range.Get()), L"prompt>");
    EXPECT_EQ(range->Move(uia::TextUnit_Document, -1, &moved), S_OK);
    EXPECT_EQ(moved, 0);
    // Starts as TRUE, so the FALSE expected next has to come from the call.
    BOOL same = TRUE;
    EXPECT_EQ(range->Compare(document.Get(), &same), S_OK);
    EXPECT_FALSE(same);
    // The view has no pages. UI Automation's rule for a unit that is not supported is to take the
    // next larger one, here the document.
    EXPECT_EQ(range->ExpandToEnclosingUnit(uia::TextUnit_Page), S_OK);
    EXPECT_EQ(range->Compare(document.Get(), &same), S_OK);
    EXPECT_TRUE(same);

    TComPtr<uia::ITextRangeProvider> found;
    const TOwnedText wanted{::SysAllocString(L"VELMOR")};
    // The two flags are backward and ignore case. Searching from the end finds the file name in
    // the path first, so the result is the lower-case word and not the \"Velmor\" near the start.
    EXPECT_EQ(document->FindText(wanted.Text, TRUE, TRUE, found.Receive()), S_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(textOf(found.Get()), L"velmor");
    using enum uia::TextPatternRangeEndpoint;
    // The range covers the whole text here, so moving its end to the match leaves the 22 units
    // before it.
    EXPECT_EQ(range->MoveEndpointByRange(TextPatternRangeEndpoint_End, found.Get(), TextPatternRangeEndpoint_Start), S_OK);
    EXPECT_EQ(textOf(range.Get()), L"Starting Velmor in C:\\");
    // A start set past the end takes the end along.
    EXPECT_EQ(range->MoveEndpointByRange(TextPatternRangeEndpoint_Start, found.Get(), TextPatternRangeEndpoint_End), S_OK);
    EXPECT_EQ(textOf(range.Get()), L"");
    // Both ends of the emptied range now stand at the end of the match, hence no distance between
    // them.
    EXPECT_EQ(range->CompareEndpoints(TextPatternRangeEndpoint_End, found.Get(), TextPatternRangeEndpoint_End, &order), S_OK);
    EXPECT_EQ(order, 0);
    // The units run from 0 for a character to 6 for the document, so 7 is the first value out of
    // range.
    EXPECT_EQ(document->Move(static_cast<uia::TextUnit>(7), 1, &moved), E_INVALIDARG);
}

// Ranges handed out keep their place while text comes, and come back into the text after a Clear.
TEST_F(ConsoleAccessibilityTest, TheTextAfterAppendsAndAClear)
{
    View->Append("first\r\n");
    const TComPtr<uia::ITextRangeProvider> before = DocumentRange();
    ASSERT_TRUE(before);
    View->Append("second\r\n> ");
    EXPECT_EQ(textOf(before.Get()), L"first\r\n");
    EXPECT_EQ(textOf(DocumentRange().Get()), L"first\r\nsecond\r\n> ");

    // The caret, where text comes in, and what is in view once painted: more than fits.
    for (int line = 0; line < 100; ++line)
        View->Append("line " + std::to_string(line) + "\r\n");
    View->Append("> ");
    // The first visible byte leaves 0 only when the view has scrolled, so the visible range is
    // asked for after the view has followed the text to its end.
    serveUntil([&] { return View->FirstVisibleByte() > 0; });
    const TComPtr<uia::ITextProvider> text = TextPattern(Provider().Get());
    ASSERT_TRUE(text);
    // Takes over the array and destroys it. The range returned has a reference of its own from
    // QueryInterface and outlives the array.
    auto onlyRangeOf = [](SAFEARRAY* array) {
        TComPtr<uia::ITextRangeProvider> range;
        // Starts at -1, the upper bound of an empty array, so a failed call does not pass for one
        // element; a single element has the upper bound 0.
        LONG last = -1;
        ::SafeArrayGetUBound(array, 1, &last);
        EXPECT_EQ(last, 0) << "not one range";
        TComPtr<IUnknown> element;
        LONG index = 0;
        if (SUCCEEDED(::SafeArrayGetElement(array, &index, element.Receive())))
            element->QueryInterface(uia::IID_ITextRangeProvider, reinterpret_cast<void**>(range.Receive()));
        ::SafeArrayDestroy(array);
        return range;
    };
    SAFEARRAY* array = nullptr;
    // Although selecting is not supported, the view answers with one empty range that marks the
    // caret.
    ASSERT_EQ(text->GetSelection(&array), S_OK);
    const TComPtr<uia::ITextRangeProvider> caret = onlyRangeOf(array);
    ASSERT_TRUE(caret);
    EXPECT_EQ(textOf(caret.Get()), L"");
    int moved = 0;
    EXPECT_EQ(caret->Move(uia::TextUnit_Line, -1, &moved), S_OK);
    EXPECT_EQ(moved, -1);
    EXPECT_EQ(caret->ExpandToEnclosingUnit(uia::TextUnit_Line), S_OK);
    EXPECT_EQ(textOf(caret.Get()), L"> ");

    ASSERT_EQ(text->GetVisibleRanges(&array), S_OK);
    const TComPtr<uia::ITextRangeProvider> visible = onlyRangeOf(array);
    ASSERT_TRUE(visible);
    const std::wstring shown = textOf(visible.Get());
    EXPECT_TRUE(shown.ends_with(L"line 99\r\n> ")) << "the end is not in view";
    EXPECT_EQ(shown.find(L"first"), std::wstring::npos) << "the start is in view";

    View->Clear();
    EXPECT_EQ(textOf(before.Get()), L"");
    View->Append("\xC3\xA9t\xC3\xA9");
    // The Clear did not collapse the range for good. It spanned 7 units before, and the 3 units of
    // the new text fall within that.
    EXPECT_EQ(textOf(before.Get()), L"\u00E9t\u00E9") << "the old range over the new text";
    // The range is narrowed to its first character and then moved by one, which leaves the single
    // letter after it.
    EXPECT_EQ(before->Move(uia::TextUnit_Character, 1, &moved), S_OK);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(textOf(before.Get()), L"t");
}

// During a flood a screen reader hears of new text a few times a second, not once a chunk, and
// the flood's end is told.
TEST_F(ConsoleAccessibilityTest, TextChangedEventsArePacedDuringAFloodAndTheEndIsTold)
{
    // Without a provider asked for, the view raises no events and the flood would go untold.
    ASSERT_TRUE(Provider());
    const auto floodEnd = Clock::now() + 1200ms;
    Clock::time_point lastAppend;
    int appends = 0;
    while (Clock::now() < floodEnd) {
        // Taken before the append, so an event raised at any time after the last append began has
        // a later time and counts as telling the end.
        lastAppend = Clock::now();
        View->Append("a line of server output\r\n");
        ++appends;
        serveWaitingMessages();
    }
    serveUntil([&] { return !Events.empty() && Events.back() > lastAppend; });

    ASSERT_FALSE(Events.empty());
    EXPECT_GT(Events.back(), lastAppend) << "the flood's end was not told";
    EXPECT_GE(Events.size(), 3u) << "nothing was told during the flood";
    // The division rounds down: 8 events, for instance, need at least 90 appends to pass.
    EXPECT_LT(Events.size(), static_cast<std::size_t>(appends) / 10);
    for (std::size_t i = 1; i < Events.size(); ++i)
        EXPECT_GE(Events[i] - Events[i - 1], 200ms) << "events " << i << " and " << i + 1;
}

// Raising an event needs both a client that has asked for the provider and one that listens. Each
// is withheld in turn, then both are given.
TEST_F(ConsoleAccessibilityTest, NoEventsBeforeAClientAsksOrWhileNoneListens)
{
    // Twice the pacing interval, so an event that was merely held back would come due within the
    // wait and be seen.
    auto serveAWhile = [&] {
        const auto until = Clock::now() + 2 * win32app::TConsoleAccessibility::AnnounceInterval;
        serveUntil([&] { return Clock::now() >= until; });
    };
    View->Append("before any client\r\n");
    serveAWhile();
    EXPECT_TRUE(Events.empty());

    ASSERT_TRUE(Provider());
    Listening = false;
    View->Append("nobody listens\r\n");
    View->Clear();
    serveAWhile();
    EXPECT_TRUE(Events.empty());

    Listening = true;
    // The transcript is already empty from the Clear above, so this one removes nothing and an
    // event is expected all the same.
    View->Clear();
    serveUntil([&] { return !Events.empty(); });
    // Just the one: the append and the Clear that nobody listened to are not made up for later.
    EXPECT_EQ(Events.size(), 1u) << "a Clear is told too";
}

// A client may hold the provider and its ranges after the view is gone, whether the view is
// destroyed itself or with its parent: each call then says the element is not available.
TEST_F(ConsoleAccessibilityTest, AProviderHeldPastTheViewAnswersThatItIsGone)
{
    // The parent's turn has to come last, because the first round's successor view needs the
    // parent still alive.
    for (const bool withParent : {false, true}) {
        SCOPED_TRACE(withParent ? "destroyed with its parent" : "destroyed itself");
        Returned.clear();
        Windows.clear();
        Disconnected.clear();
        View->Append("text\r\n");
        const TComPtr<IRawElementProviderSimple> provider = Provider();
        ASSERT_TRUE(provider);
        // Kept now, since the view can no longer be asked for its handle after its end.
        const HWND window = View->Handle();
        TComPtr<uia::ITextProvider> text = TextPattern(provider.Get());
        ASSERT_TRUE(text);
        TComPtr<uia::ITextRangeProvider> range;
        ASSERT_EQ(text->get_DocumentRange(range.Receive()), S_OK);

        if (withParent)
            ::DestroyWindow(Parent);
        else
            View.reset();
        // One entry is from the client's request. The other is the view's at its end, a null
        // provider for its window, which is how UI Automation is told to let go of what it holds
        // for that window.
        ASSERT_EQ(Returned.size(), 2u);
        EXPECT_EQ(Returned.back(), nullptr) << "the system keeps its references";
        EXPECT_EQ(Windows.back(), window);
        ASSERT_EQ(Disconnected.size(), 1u);
        EXPECT_EQ(Disconnected.front(), provider);

        VARIANT name;
        EXPECT_EQ(provider->GetPropertyValue(UIA_NamePropertyId, &name), uia::ElementNotAvailable);
        TComPtr<uia::ITextRangeProvider> another;
        EXPECT_EQ(text->get_DocumentRange(another.Receive()), uia::ElementNotAvailable);
        BSTR gone = nullptr;
        EXPECT_EQ(range->GetText(-1, &gone), uia::ElementNotAvailable);
        EXPECT_EQ(gone, nullptr);
        int moved = 0;
        EXPECT_EQ(range->Move(uia::TextUnit_Line, 1, &moved), uia::ElementNotAvailable);

        // Does nothing in the first round. In the second the object has outlived its window, and
        // its destructor must not disconnect the provider again.
        View.reset();
        EXPECT_EQ(Disconnected.size(), 1u) << "disconnected twice";
        // Nothing but the client keeps the provider once its pattern and ranges are let go.
        range.Reset();
        text.Reset();
        // These vectors hold references too and would spoil the count below.
        Returned.clear();
        Disconnected.clear();
        provider->AddRef();
        // AddRef takes the count from 1 to 2 and Release returns what is left, so 1 means the
        // local pointer is the last holder.
        EXPECT_EQ(provider->Release(), 1u) << "the provider is leaked";
        if (withParent)
            break;
        View = std::make_unique<TConsoleView>(Parent, 1, Core);
    }
    // The handle was destroyed in the last round; the fixture's destructor must not pass it to
    // DestroyWindow again.
    Parent = nullptr;
}

// Through Wine's own UI Automation client, against the system's core. Wine 8 answers the
// element's properties from the provider; it has no Text pattern for clients yet
// (UiaGetPatternProvider is not implemented).
TEST(ConsoleAccessibilityClientTest, TheSystemsClientFindsTheConsole)
{
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const HWND parent = ::CreateWindowExW(0, L"STATIC", L"console view", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 480,
        320, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    // No core is passed here, so the view works with the system's.
    auto view = std::make_unique<TConsoleView>(parent, 1);
    view->Append("hello world\r\n");

    using Node = HANDLE;
    // GetModuleHandleW finds a module only if it is already loaded, so a handle shows that
    // creating the view loaded the core.
    const HMODULE core = ::GetModuleHandleW(L"uiautomationcore.dll");
    ASSERT_TRUE(core) << "the view did not load the system's UI Automation core";
    const auto nodeFromHandle = reinterpret_cast<HRESULT(WINAPI*)(HWND, Node*)>(
        reinterpret_cast<void (*)()>(::GetProcAddress(core, "UiaNodeFromHandle")));
    const auto propertyValue = reinterpret_cast<HRESULT(WINAPI*)(Node, PROPERTYID, VARIANT*)>(
        reinterpret_cast<void (*)()>(::GetProcAddress(core, "UiaGetPropertyValue")));
    const auto releaseNode
        = reinterpret_cast<BOOL(WINAPI*)(Node)>(reinterpret_cast<void (*)()>(::GetProcAddress(core, "UiaNodeRelease")));
    ASSERT_TRUE(nodeFromHandle && propertyValue && releaseNode);

    Node node = nullptr;
    ASSERT_EQ(nodeFromHandle(view->Handle(), &node), S_OK);
    VARIANT value;
    ::VariantInit(&value);
    EXPECT_EQ(propertyValue(node, UIA_NamePropertyId, &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_STREQ(value.bstrVal, L"Console");
    ::VariantClear(&value);
    EXPECT_EQ(propertyValue(node, UIA_ControlTypePropertyId, &value), S_OK);
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(value.lVal, uia::DocumentControlTypeId);
    EXPECT_EQ(propertyValue(node, UIA_IsKeyboardFocusablePropertyId, &value), S_OK);
    EXPECT_EQ(value.vt, VT_BOOL);
    EXPECT_EQ(value.boolVal, VARIANT_FALSE);

    view.reset();
    ::VariantInit(&value);
    // The result is not checked, only the type: the variant was reset to empty, so a string could
    // come only from an answer for the console that is gone.
    propertyValue(node, UIA_NamePropertyId, &value);
    EXPECT_NE(value.vt, VT_BSTR) << "the client still reads a view that is gone";
    ::VariantClear(&value);
    // The node is let go before COM is shut down on this thread.
    releaseNode(node);
    ::DestroyWindow(parent);
    ::CoUninitialize();
}
