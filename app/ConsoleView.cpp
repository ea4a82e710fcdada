#include "app/ConsoleView.h"

#include "app/ConsoleViewAccessible.h"
#include "console/ConsoleTail.h"

#include <QAccessible>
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
#include <deque>
#include <new>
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

} // namespace

// The last logical lines, laid out top to bottom, enough to fill the text area.
struct TConsoleView::Tail {
    std::deque<QTextLayout> Lines;
    console::TConsoleTail Walk;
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
    const std::uint64_t appendedAt = Store.absolutePosition(Store.size());
    Store.append(utf8);
    scheduleFrame();
    // Announcements need UTF-16 offsets: counted append by append, and only while assistive
    // technology listens. The text is in by now, so a count without memory waits for the next
    // question instead of making the append look failed.
    if (QAccessible::isActive()) {
        try {
            Store.countUtf16();
        } catch (const std::bad_alloc&) {
        }
        scheduleAnnouncement(appendedAt);
    }
}

void TConsoleView::scheduleAnnouncement(std::uint64_t appendedAt)
{
    if (UnannouncedFrom == NothingUnannounced)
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
        announceAppended(*this, Store.positionOf(std::exchange(UnannouncedFrom, NothingUnannounced)));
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
    UnannouncedFrom = NothingUnannounced;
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
    syncScrollBar(Store.size() - tail.Walk.FirstByte);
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

TConsoleView::Tail TConsoleView::layoutTail(const QRect& area)
{
    Tail tail;
    const QFontMetricsF metrics(font());
    const std::size_t budget =
        console::TailByteBudget({metrics.averageCharWidth(), metrics.lineSpacing()}, area.width(), area.height());
    tail.Walk = console::LayOutTail(Store, budget, area.height(), [&](std::size_t from, std::size_t to) {
        const std::string bytes = Store.bytes(from, to);
        QTextLayout& layout = tail.Lines.emplace_front(
            QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())), font(), this);
        layOutLine(layout, area.width());
        return layout.boundingRect().height();
    });
    LastLayoutBytes = tail.Walk.BytesRead;
    return tail;
}

qreal TConsoleView::tailTop(const Tail& tail, const QRect& area)
{
    return console::TailTop(tail.Walk, area.top(), area.height());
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
    const console::TConsoleScrollBar bar = console::ScrollBarFor(Store.size(), bytesInView);
    ScrollBar->setRange(0, bar.Hidden);
    ScrollBar->setPageStep(bar.PageStep);
    ScrollBar->setValue(bar.Hidden);
}

} // namespace app
