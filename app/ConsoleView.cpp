#include "app/ConsoleView.h"

#include "app/ConsoleViewAccessible.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <deque>
#include <utility>

namespace app {

namespace {

// Space between the frame and the text, as in a plain edit box.
constexpr int HorizontalMargin = 2;
constexpr int VerticalMargin = 1;
// While output keeps coming the view paints 25 frames a second. Measured under Xvfb, 50 frames a
// second cost a flood a third of its throughput; 25 cost it little.
constexpr int FrameIntervalMs = 40;
// A screen reader hears of new output at most four times a second, so that a flood does not drown it.
constexpr int AnnounceIntervalMs = 250;

// A scroll bar that only shows the position: it takes no input and is drawn enabled even
// inside a disabled panel.
class TPositionScrollBar : public QScrollBar {
public:
    explicit TPositionScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setContextMenuPolicy(Qt::NoContextMenu);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->isInputEvent()) {
            event->ignore();
            return true;
        }
        const bool handled = QScrollBar::event(event);
        // The bar paints every pixel itself, so moving it need not repaint the text beside it.
        // Set after the style's polish, which clears it.
        if (event->type() == QEvent::Polish)
            setAttribute(Qt::WA_OpaquePaintEvent);
        return handled;
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.state |= QStyle::State_Enabled;
        option.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        option.palette.setCurrentColorGroup(
            window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
        painter.fillRect(rect(), option.palette.window());
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
};

bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

// The last logical lines, laid out top to bottom, enough to fill the text area.
struct TConsoleView::Tail {
    std::deque<QTextLayout> Lines;
    qreal Height = 0;
    std::size_t FirstByte = 0;
};

TConsoleView::TConsoleView(QWidget* parent)
    : QWidget(parent), ScrollBar(new TPositionScrollBar(this))
{
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_OpaquePaintEvent);
    installConsoleViewAccessibility();
    SinceLastPaint.start();
    SinceLastAnnouncement.start();
    syncScrollBar(0);
}

TConsoleView::~TConsoleView() = default;

void TConsoleView::append(QStringView text)
{
    if (text.isEmpty())
        return;
    EncodeBuffer.resize(static_cast<std::size_t>(Encoder.requiredSpace(text.size())));
    const char* end = Encoder.appendToBuffer(EncodeBuffer.data(), text);
    appendUtf8(std::string_view(EncodeBuffer.data(), static_cast<std::size_t>(end - EncodeBuffer.data())));
}

void TConsoleView::appendUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return;
    const std::size_t appendedAt = Store.size();
    Store.append(utf8);
    scheduleFrame();
    scheduleAnnouncement(appendedAt);
}

void TConsoleView::scheduleAnnouncement(std::size_t appendedAt)
{
    if (UnannouncedFrom == TranscriptStore::npos)
        UnannouncedFrom = appendedAt;
    if (!AnnounceTimer.isActive())
        AnnounceTimer.start(std::max<qint64>(0, AnnounceIntervalMs - SinceLastAnnouncement.elapsed()), this);
}

// Paints at most once a frame: a flood of appends between two frames costs one paint. The frame
// is painted from a timer, as the update request of a plain update() would come once per append
// while output is handed over chunk by chunk.
void TConsoleView::scheduleFrame()
{
    Stale = true;
    if (!FrameTimer.isActive())
        FrameTimer.start(std::max<qint64>(0, FrameIntervalMs - SinceLastPaint.elapsed()), this);
}

void TConsoleView::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == AnnounceTimer.timerId()) {
        AnnounceTimer.stop();
        SinceLastAnnouncement.start();
        announceAppended(*this, std::exchange(UnannouncedFrom, TranscriptStore::npos));
        return;
    }
    if (event->timerId() != FrameTimer.timerId())
        return QWidget::timerEvent(event);
    FrameTimer.stop();
    if (Stale)
        repaint();
}

QString TConsoleView::text() const
{
    // UTF-8 never needs more UTF-16 code units than it has bytes.
    QString result(static_cast<qsizetype>(Store.size()), Qt::Uninitialized);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QChar* out = result.data();
    Store.forEachPiece(0, Store.size(), [&](std::string_view piece) {
        out = decoder.appendToBuffer(out, QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
    });
    result.truncate(out - result.constData());
    return result;
}

void TConsoleView::clear()
{
    AnnounceTimer.stop();
    UnannouncedFrom = TranscriptStore::npos;
    announceClearing(*this);
    Store.clear();
    EncodeBuffer = std::string();
    syncScrollBar(0);
    scheduleFrame();
}

QStringList TConsoleView::visibleRows()
{
    const QRect area = textArea();
    const Tail tail = layoutTail(area);
    QStringList rows;
    qreal top = tailTop(tail, area);
    for (const QTextLayout& layout : tail.Lines) {
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const qreal rowTop = top + line.y();
            if (rowTop + line.height() > area.top() && rowTop < area.top() + area.height())
                rows.append(layout.text().mid(line.textStart(), line.textLength()));
        }
        top += layout.boundingRect().height();
    }
    return rows;
}

bool TConsoleView::event(QEvent* event)
{
    // The view is output only: clicks, the wheel and keys change nothing.
    if (event->isInputEvent()) {
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void TConsoleView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette::ColorGroup group = drawnColorGroup();

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.state |= QStyle::State_Enabled | QStyle::State_Sunken;
    frame.palette.setCurrentColorGroup(group);
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.midLineWidth = 0;
    frame.frameShape = QFrame::StyledPanel;
    painter.fillRect(rect(), palette().color(group, QPalette::Base));
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);

    const QRect area = textArea();
    if (!event->region().intersects(area))
        return;
    Stale = false;
    SinceLastPaint.start();
    const Tail tail = layoutTail(area);
    painter.setClipRect(area);
    painter.setPen(palette().color(group, QPalette::Text));
    qreal top = tailTop(tail, area);
    for (const QTextLayout& layout : tail.Lines) {
        layout.draw(&painter, QPointF(area.left(), top));
        top += layout.boundingRect().height();
    }
    syncScrollBar(Store.size() - tail.FirstByte);
}

void TConsoleView::resizeEvent(QResizeEvent*)
{
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    ScrollBar->setGeometry(width() - frameWidth - barWidth, frameWidth, barWidth, height() - 2 * frameWidth);
}

QRect TConsoleView::textArea() const
{
    const int frameWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return rect().adjusted(frameWidth + HorizontalMargin, frameWidth + VerticalMargin,
        -(frameWidth + barWidth + HorizontalMargin), -(frameWidth + VerticalMargin));
}

// The view sits in a disabled panel but must look like an enabled text box.
QPalette::ColorGroup TConsoleView::drawnColorGroup() const
{
    return window()->isActiveWindow() ? QPalette::Active : QPalette::Inactive;
}

// How many bytes of one logical line are enough to fill the whole text area: lines longer than
// this are laid out from a point in their tail, which bounds the work of a frame.
std::size_t TConsoleView::tailByteBudget(const QRect& area) const
{
    const QFontMetricsF metrics(font());
    const qreal narrowestChar = std::max<qreal>(1.0, metrics.averageCharWidth() / 2);
    const qreal columns = area.width() / narrowestChar + 1;
    const qreal rows = area.height() / std::max<qreal>(1.0, metrics.lineSpacing()) + 2;
    // Twice the characters, so that text of two-byte characters fills the area too.
    const qreal bytes = 2 * columns * rows;
    return static_cast<std::size_t>(std::clamp<qreal>(bytes, 4096, 8 * 1024 * 1024));
}

TConsoleView::Tail TConsoleView::layoutTail(const QRect& area)
{
    Tail tail;
    LastLayoutBytes = 0;
    tail.FirstByte = Store.size();
    if (Store.empty())
        return tail;

    const std::size_t budget = tailByteBudget(area);
    std::size_t lineEnd = Store.size();
    std::size_t lineStart = Store.lastLineStart();
    for (bool lastLine = true;; lastLine = false) {
        if (!lastLine) {
            lineStart = Store.lineStartBefore(lineEnd, budget);
            LastLayoutBytes += lineEnd - (lineStart == TranscriptStore::npos ? lineEnd - budget : lineStart);
        }
        std::size_t from = lineStart;
        if (lineStart == TranscriptStore::npos) {
            from = lineEnd - budget;
        } else if (lineEnd - lineStart > budget) {
            // The growing last line: its tail starts in steps, so its wrapping stays put while it grows.
            const std::size_t step = budget / 2;
            from = lineStart + (lineEnd - lineStart - step) / step * step;
        }
        while (from < lineEnd && isUtf8Continuation(Store.at(from)))
            ++from;

        const std::string bytes = Store.bytes(from, lineEnd);
        LastLayoutBytes += bytes.size();
        QTextLayout& layout = tail.Lines.emplace_front(
            QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), font(), this);
        layOutLine(layout, area.width());
        tail.Height += layout.boundingRect().height();
        tail.FirstByte = from;

        const bool reachedTop = from != lineStart || lineStart == 0;
        if (reachedTop || tail.Height >= area.height() || LastLayoutBytes >= 4 * budget)
            break;
        lineEnd = Store.previousLineEnd(lineStart);
    }
    return tail;
}

// Top of the first laid-out line: text starts at the top while it fits, and once it no longer
// fits its end sits at the bottom.
qreal TConsoleView::tailTop(const Tail& tail, const QRect& area) const
{
    return std::min<qreal>(area.top(), area.top() + area.height() - tail.Height);
}

void TConsoleView::layOutLine(QTextLayout& layout, qreal width) const
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(8 * QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')));
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

// The scroll bar shows the share of the transcript in view, always at its end.
void TConsoleView::syncScrollBar(std::size_t bytesInView)
{
    std::size_t scale = 1;
    while (Store.size() / scale > static_cast<std::size_t>(INT_MAX / 2))
        scale *= 2;
    const int hidden = static_cast<int>((Store.size() - bytesInView) / scale);
    ScrollBar->setRange(0, hidden);
    ScrollBar->setPageStep(std::max(1, static_cast<int>(bytesInView / scale)));
    ScrollBar->setValue(hidden);
}

} // namespace app
