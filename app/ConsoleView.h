#pragma once

#include "console/TranscriptStore.h"

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QStringConverter>
#include <QStringList>
#include <QWidget>

class QScrollBar;
class QTextLayout;

namespace app {

// The read-only console transcript. It keeps everything appended since the start or the last
// clear in a compact store and only ever shows the end: on each frame it lays out, word-wrapped
// at its width, just the last lines that fit. It takes no focus and no input of any kind, and its
// scroll bar only shows where the view is. It draws in the normal window colours even when its
// parent is disabled.
class TConsoleView : public QWidget {
    Q_OBJECT

public:
    explicit TConsoleView(QWidget* parent = nullptr);
    ~TConsoleView() override;

    // Appends at the very end; the end stays in view. Costs a copy into the store; the repaint
    // waits for the next frame, so many appends between two frames cost one paint.
    void append(QStringView text);
    // The same for text that is valid UTF-8 already, as server output is once checked.
    void appendUtf8(std::string_view utf8);
    // Everything appended since the start or the last clear, exactly as it was appended.
    QString text() const;
    void clear();
    bool isEmpty() const { return Store.empty(); }
    const console::TranscriptStore& transcript() const { return Store; }

    // For tests: the screen rows now in view, top to bottom, and how many bytes of the
    // transcript the latest layout pass read.
    QStringList visibleRows();
    std::size_t lastLayoutBytes() const { return LastLayoutBytes; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Tail;

    QRect textArea() const;
    QPalette::ColorGroup drawnColorGroup() const;
    Tail layoutTail(const QRect& area);
    static qreal tailTop(const Tail& tail, const QRect& area);
    void layOutLine(QTextLayout& layout, qreal width) const;
    void syncScrollBar(std::size_t bytesInView);
    void scheduleFrame();
    void scheduleAnnouncement(std::uint64_t appendedAt);

    console::TranscriptStore Store;
    QStringEncoder Encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::string EncodeBuffer;
    QScrollBar* ScrollBar;
    std::size_t LastLayoutBytes = 0;
    QBasicTimer FrameTimer;
    QElapsedTimer SinceLastPaint;
    // The transcript has changed since the text was last painted.
    bool Stale = false;
    // Appended text is told to assistive technology a few times a second at most.
    QBasicTimer AnnounceTimer;
    QElapsedTimer SinceLastAnnouncement;
    // Where the text not yet told begins, as an absolute position (it stays put when the store
    // drops its oldest blocks), or NothingUnannounced.
    static constexpr std::uint64_t NothingUnannounced = ~std::uint64_t(0);
    std::uint64_t UnannouncedFrom = NothingUnannounced;
};

} // namespace app
