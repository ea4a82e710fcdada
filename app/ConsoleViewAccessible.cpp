#include "app/ConsoleViewAccessible.h"

#include "app/ConsoleView.h"
#include "console/ConsoleTextUnits.h"

#include <QAccessibleWidget>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>
#include <utility>

namespace app {

using console::TranscriptStore;

namespace {

// The most text one event carries.
constexpr std::size_t AnnouncedBytes = 16 * 1024;

QString decode(const TranscriptStore& store, std::size_t from, std::size_t to)
{
    const std::string bytes = store.bytes(from, to);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

class TConsoleViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TConsoleViewAccessible(TConsoleView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.disabled = false;
        state.readOnly = true;
        state.multiLine = true;
        state.focusable = false;
        return state;
    }

    // Nothing can be selected and the caret stays at the end.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}
    void scrollToSubstring(int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }

    int characterCount() const override
    {
        return static_cast<int>(std::min<std::size_t>(store().utf16Size(), INT_MAX));
    }

    QString text(int startOffset, int endOffset) const override
    {
        const auto [from, to] = byteRange(startOffset, endOffset);
        return decode(store(), from, to);
    }

    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
        int* endOffset) const override
    {
        *startOffset = *endOffset = -1;
        const int count = characterCount();
        if (offset < 0 || offset > count)
            return {};
        const TranscriptStore& transcript = store();
        const std::size_t pos = transcript.byteAtUtf16(static_cast<std::size_t>(offset));
        std::size_t from = pos;
        std::size_t to = pos;
        switch (boundary) {
        case QAccessible::CharBoundary:
            if (pos == transcript.size())
                return {};
            to = console::CharacterStartFrom(transcript, pos + 1);
            break;
        case QAccessible::NoBoundary:
            from = 0;
            to = transcript.size();
            break;
        case QAccessible::LineBoundary:
        case QAccessible::ParagraphBoundary: {
            const console::TTextSpan line = console::LineAround(transcript, pos);
            from = line.Start;
            to = line.End;
            break;
        }
        case QAccessible::WordBoundary:
        case QAccessible::SentenceBoundary:
            return segmentAt(pos, boundary, startOffset, endOffset);
        }
        *startOffset = utf16(from);
        *endOffset = utf16(to);
        return decode(transcript, from, to);
    }

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
        int* endOffset) const override
    {
        int start = 0;
        int end = 0;
        textAtOffset(offset, boundary, &start, &end);
        *startOffset = *endOffset = -1;
        if (start <= 0)
            return {};
        return textAtOffset(start - 1, boundary, startOffset, endOffset);
    }

    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
        int* endOffset) const override
    {
        int start = 0;
        int end = 0;
        textAtOffset(offset, boundary, &start, &end);
        *startOffset = *endOffset = -1;
        if (end < 0 || end >= characterCount())
            return {};
        return textAtOffset(end, boundary, startOffset, endOffset);
    }

private:
    const TranscriptStore& store() const { return static_cast<const TConsoleView*>(object())->transcript(); }

    int utf16(std::size_t pos) const
    {
        return static_cast<int>(std::min<std::size_t>(store().utf16Offset(pos), INT_MAX));
    }

    std::pair<std::size_t, std::size_t> byteRange(int startOffset, int endOffset) const
    {
        const int count = characterCount();
        if (endOffset < 0 || endOffset > count)
            endOffset = count;
        startOffset = std::clamp(startOffset, 0, endOffset);
        return {store().byteAtUtf16(static_cast<std::size_t>(startOffset)),
            store().byteAtUtf16(static_cast<std::size_t>(endOffset))};
    }

    // A word or sentence, found within the line that holds pos.
    QString segmentAt(std::size_t pos, QAccessible::TextBoundaryType boundary, int* startOffset, int* endOffset) const
    {
        const auto [lineStart, lineEnd] = console::LineAround(store(), pos);
        const QString line = decode(store(), lineStart, lineEnd);
        const int lineOffset = utf16(lineStart);
        const qsizetype local = utf16(pos) - lineOffset;
        QTextBoundaryFinder finder(
            boundary == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, line);
        finder.setPosition(local);
        qsizetype start = finder.isAtBoundary() && local < line.size() ? local : finder.toPreviousBoundary();
        if (start < 0)
            start = 0;
        finder.setPosition(start);
        qsizetype end = finder.toNextBoundary();
        if (end < 0)
            end = line.size();
        *startOffset = lineOffset + static_cast<int>(start);
        *endOffset = lineOffset + static_cast<int>(end);
        return line.mid(start, end - start);
    }
};

// The interface belongs to Qt's accessibility cache once handed over.
QAccessibleInterface* consoleViewAccessible(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<TConsoleView*>(object))
        return new TConsoleViewAccessible(view);
    return nullptr;
}

} // namespace

void installConsoleViewAccessibility()
{
    static const bool installed = (QAccessible::installFactory(consoleViewAccessible), true);
    (void)installed;
}

void announceAppended(TConsoleView& view, std::size_t from)
{
    const TranscriptStore& store = view.transcript();
    if (from >= store.size())
        return;
    if (store.size() - from > AnnouncedBytes)
        from = console::CharacterStartFrom(store, store.size() - AnnouncedBytes);
    const auto position = static_cast<int>(std::min<std::size_t>(store.utf16Offset(from), INT_MAX));
    QAccessibleTextInsertEvent inserted(&view, position, decode(store, from, store.size()));
    QAccessible::updateAccessibility(&inserted);
    QAccessibleTextCursorEvent caret(&view, static_cast<int>(std::min<std::size_t>(store.utf16Size(), INT_MAX)));
    QAccessible::updateAccessibility(&caret);
}

void announceClearing(TConsoleView& view)
{
    const TranscriptStore& store = view.transcript();
    if (store.empty())
        return;
    const std::size_t shown
        = store.size() > AnnouncedBytes ? console::CharacterStartFrom(store, AnnouncedBytes) : store.size();
    QAccessibleTextRemoveEvent removed(&view, 0, decode(store, 0, shown));
    QAccessible::updateAccessibility(&removed);
    QAccessibleTextCursorEvent caret(&view, 0);
    QAccessible::updateAccessibility(&caret);
}

} // namespace app
