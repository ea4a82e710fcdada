#include "app/ConsoleView.h"
#include "console/TranscriptStore.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QApplication>
#include <QRandomGenerator>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <vector>

using app::TConsoleView;

namespace {

QFont consoleFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    return font;
}

// A 79-character line with its number in front, so that rows can be told apart.
QString numberedLine(int number)
{
    return QStringLiteral("%1 ").arg(number, 6, 10, QLatin1Char('0')).leftJustified(79, QLatin1Char('.'));
}

QScrollBar* scrollBarOf(TConsoleView& view)
{
    return view.findChild<QScrollBar*>();
}

// The logical lines of text as [start, end) pairs: a line ends at CR LF, LF or a lone CR.
// Counts the paint events of the object it watches.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The line that holds offset o of text, its break included: at the end, the last line or the
// empty line behind a final break.
std::pair<int, int> referenceLineAt(const QString& text, int o)
{
    const int size = static_cast<int>(text.size());
    int at = o;
    if (at == size && at > 0 && !isBreak(text[at - 1]))
        --at;
    if (at > 0 && at < size && text[at] == QLatin1Char('\n') && text[at - 1] == QLatin1Char('\r'))
        --at;
    int start = at;
    while (start > 0 && !isBreak(text[start - 1]))
        --start;
    int end = at;
    while (end < size && !isBreak(text[end]))
        ++end;
    if (end < size) {
        ++end;
        if (text[end - 1] == QLatin1Char('\r') && end < size && text[end] == QLatin1Char('\n'))
            ++end;
    }
    return {start, end};
}

QAccessibleTextInterface* textOf(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->textInterface() : nullptr;
}

} // namespace

class ConsoleViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TConsoleView> makeView(QSize size = QSize(548, 249))
    {
        auto view = std::make_unique<TConsoleView>();
        view->setFont(consoleFont());
        view->resize(size);
        return view;
    }

private slots:
    void textIsWhatWasAppended_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::newRow("plain") << QStringList{QStringLiteral("hello"), QStringLiteral(" world")};
        QTest::newRow("CR LF and lone CR")
            << QStringList{QStringLiteral("a\r\nb\r"), QStringLiteral("\nc\rd\n\n"), QStringLiteral("\r")};
        QTest::newRow("non-ASCII") << QStringList{QStringLiteral("Grüße € \u4e2d\u6587 "),
            QString::fromUtf8("\xF0\x9F\x98\x80 emoji"), QStringLiteral("\u00e9\r\n")};
        QTest::newRow("empty chunks") << QStringList{QString(), QStringLiteral("x"), QString()};
        // A three-byte character that straddles the store's first block boundary.
        constexpr auto block = static_cast<qsizetype>(console::TranscriptStore::BlockSize);
        QTest::newRow("character across a block") << QStringList{
            QString(block - 1, QLatin1Char('a')), QStringLiteral("\u20ac\u20ac") + QString(block, QLatin1Char('b'))};
    }

    void textIsWhatWasAppended()
    {
        QFETCH(QStringList, chunks);
        auto view = makeView();
        for (const QString& chunk : chunks)
            view->append(chunk);
        QCOMPARE(view->text(), chunks.join(QString()));
        QCOMPARE(view->isEmpty(), chunks.join(QString()).isEmpty());
    }

    // The store counts UTF-16 units as Qt does, for text of every width and length, whether it is
    // asked after every append, now and then or only at the end; offsets map both ways past the
    // store's counting checkpoints (every 64 KiB).
    void storeCountsUtf16AsQtDoes()
    {
        const std::string characters[] = {"a", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
        for (int askEvery : {1, 7, 0}) {
            console::TranscriptStore store;
            std::string text;
            std::vector<std::size_t> starts;
            for (int i = 0; text.size() < 200 * 1024; ++i) {
                std::string chunk;
                for (int j = 0; j < i % 97; ++j) {
                    starts.push_back(text.size() + chunk.size());
                    chunk += characters[(i + j * 7) % 5];
                }
                store.append(chunk);
                text += chunk;
                if (askEvery != 0 && i % askEvery == 0)
                    QCOMPARE(store.utf16Size(), static_cast<std::size_t>(QString::fromStdString(text).size()));
            }
            QCOMPARE(store.utf16Size(), static_cast<std::size_t>(QString::fromStdString(text).size()));
            for (std::size_t k = 0; k < starts.size(); k += 997) {
                const auto units = static_cast<std::size_t>(QString::fromStdString(text.substr(0, starts[k])).size());
                QCOMPARE(store.utf16Offset(starts[k]), units);
                QCOMPARE(store.byteAtUtf16(units), starts[k]);
            }
        }
    }

    void clearEmptiesAndKeepsOnlyNewText()
    {
        auto view = makeView();
        view->append(QStringLiteral("old line\r\n"));
        view->clear();
        QVERIFY(view->isEmpty());
        QCOMPARE(view->text(), QString());
        QCOMPARE(view->visibleRows(), QStringList());

        view->append(QStringLiteral("new"));
        QCOMPARE(view->text(), QStringLiteral("new"));
        QCOMPARE(view->visibleRows(), QStringList{QStringLiteral("new")});
    }

    void lineBreaksShowAsRows_data()
    {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("LF") << QStringList{QStringLiteral("a\nb")} << QStringList{"a", "b"};
        QTest::newRow("CR LF") << QStringList{QStringLiteral("a\r\nb")} << QStringList{"a", "b"};
        QTest::newRow("lone CR") << QStringList{QStringLiteral("a\rb")} << QStringList{"a", "b"};
        QTest::newRow("CR LF split over appends") << QStringList{"a\r", "\nb"} << QStringList{"a", "b"};
        QTest::newRow("trailing break leaves an empty row") << QStringList{"a\r\n"} << QStringList{"a", ""};
        QTest::newRow("empty lines") << QStringList{"a\n\r\n\rb"} << QStringList{"a", "", "", "b"};
        QTest::newRow("chunk without break continues the line") << QStringList{"ab", "cd\n", "e"}
                                                               << QStringList{"abcd", "e"};
    }

    void lineBreaksShowAsRows()
    {
        QFETCH(QStringList, chunks);
        QFETCH(QStringList, rows);
        auto view = makeView();
        for (const QString& chunk : chunks)
            view->append(chunk);
        QCOMPARE(view->visibleRows(), rows);
    }

    void showsTheLastLinesAndScrollBarAtEnd()
    {
        auto view = makeView();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        for (int i = 0; i < 500; ++i)
            view->append(numberedLine(i) + QStringLiteral("\n"));
        view->append(QStringLiteral("prompt>"));

        const QStringList rows = view->visibleRows();
        QVERIFY(rows.size() > 5);
        QVERIFY(rows.size() < 40);
        QCOMPARE(rows.last(), QStringLiteral("prompt>"));
        // The rows above are the ends of the last lines, in order, with no gap.
        QVERIFY(rows[rows.size() - 2].endsWith(QStringLiteral("...")));
        QVERIFY(numberedLine(499).endsWith(rows[rows.size() - 2]));
        QVERIFY(rows.join(QString()).contains(numberedLine(498)));

        // The scroll bar follows at the next frame, which a loaded machine may paint late.
        QScrollBar* bar = scrollBarOf(*view);
        QTRY_VERIFY(bar->isVisible() && bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    // Appends between two frames cost one paint, and a steady flood still gets frames.
    void paintsOncePerFrame()
    {
        auto view = makeView();
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QTest::qWait(50);
        PaintCounter counter;
        view->installEventFilter(&counter);

        for (int i = 0; i < 1000; ++i)
            view->append(numberedLine(i) + QStringLiteral("\n"));
        QTRY_COMPARE(counter.paints, 1);
        QTest::qWait(50);
        QCOMPARE(counter.paints, 1);

        counter.paints = 0;
        QElapsedTimer flood;
        flood.start();
        int appends = 0;
        while (flood.elapsed() < 300) {
            view->append(numberedLine(appends++) + QStringLiteral("\n"));
            QCoreApplication::processEvents();
        }
        QVERIFY2(counter.paints >= 2, qPrintable(QString::number(counter.paints)));
        // Frames come at most every 40 ms.
        QVERIFY2(counter.paints <= flood.elapsed() / 40 + 2, qPrintable(QString::number(counter.paints)));
        QVERIFY(appends > counter.paints);
    }

    void wrapsLongLinesAtTheWidth()
    {
        auto view = makeView(QSize(200, 300));
        QString line;
        for (int i = 0; i < 30; ++i)
            line += QStringLiteral("word%1 ").arg(i);
        line += QString(60, QLatin1Char('z')); // a word longer than the width breaks anywhere
        view->append(line + QStringLiteral("\r\nend"));

        const QStringList rows = view->visibleRows();
        QVERIFY(rows.size() > 5);
        QCOMPARE(rows.last(), QStringLiteral("end"));
        QCOMPARE(rows.mid(0, rows.size() - 1).join(QString()), line);
        for (const QString& row : rows.mid(0, rows.size() - 1)) {
            QVERIFY2(QFontMetrics(consoleFont()).horizontalAdvance(row.trimmed()) <= view->width(), qPrintable(row));
            // Words stay whole; only the overlong one breaks anywhere.
            QVERIFY2(row.startsWith(QStringLiteral("word")) || row.startsWith(QLatin1Char('z')), qPrintable(row));
        }
        QCOMPARE(view->text(), line + QStringLiteral("\r\nend"));
    }

    void hugeLineCostsBoundedWork_data()
    {
        QTest::addColumn<QString>("after");
        QTest::newRow("growing last line") << QString();
        QTest::newRow("followed by short lines") << QStringLiteral("\nshort one\nshort two");
    }

    void hugeLineCostsBoundedWork()
    {
        QFETCH(QString, after);
        auto view = makeView();
        const QString chunk = QString(8192, QLatin1Char('x'));
        constexpr int chunks = 2048; // 16 MiB without a line break
        for (int i = 0; i < chunks; ++i)
            view->append(chunk);
        view->append(QStringLiteral("TAIL"));
        view->append(after);

        const QStringList rows = view->visibleRows();
        QVERIFY(view->lastLayoutBytes() > 0);
        QVERIFY2(view->lastLayoutBytes() < 1024 * 1024, qPrintable(QString::number(view->lastLayoutBytes())));
        QVERIFY(rows.size() > 5);
        const QStringList tailRows = after.isEmpty() ? rows : rows.mid(0, rows.size() - 2);
        QVERIFY(tailRows.last().endsWith(QStringLiteral("xTAIL")));
        for (const QString& row : tailRows.mid(0, tailRows.size() - 1))
            QCOMPARE(row, QString(row.size(), QLatin1Char('x')));
        if (!after.isEmpty())
            QCOMPARE(rows.mid(rows.size() - 2), (QStringList{"short one", "short two"}));
        QCOMPARE(view->text().size(), chunks * 8192 + 4 + after.size());
    }

    void inputChangesNothing()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* view = new TConsoleView(&window);
        auto* entry = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("Send"), &window);
        layout->addWidget(view);
        layout->addWidget(entry);
        layout->addWidget(button);
        view->setFont(consoleFont());
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (int i = 0; i < 100; ++i)
            view->append(numberedLine(i) + QStringLiteral("\r\n"));
        QScrollBar* bar = scrollBarOf(*view);
        // The appends show with the next frame.
        QTRY_VERIFY(bar->maximum() > 0 && bar->value() == bar->maximum());
        const QString text = view->text();
        const QStringList rows = view->visibleRows();
        const int barValue = bar->value();

        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseClick(view, Qt::RightButton, {}, QPoint(20, 20));
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, 5));
        for (QWidget* target : {static_cast<QWidget*>(view), static_cast<QWidget*>(bar)}) {
            QWheelEvent wheel(QPointF(10, 10), target->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(target, &wheel);
        }
        for (int key : {Qt::Key_PageUp, Qt::Key_Home, Qt::Key_Up, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_A})
            QTest::keyClick(view, static_cast<Qt::Key>(key));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view, QStringLiteral("typed"));
        QTest::qWait(50);

        QCOMPARE(view->text(), text);
        QCOMPARE(view->visibleRows(), rows);
        QCOMPARE(bar->value(), barValue);
        QCOMPARE(bar->value(), bar->maximum());

        // Focus moves between the entry and the button only, and a click does not take it.
        QCOMPARE(view->focusPolicy(), Qt::NoFocus);
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
        entry->setFocus();
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(!view->hasFocus());
            QVERIFY(!bar->hasFocus());
        }
        QVERIFY(!view->hasFocus());
    }

    void drawnEnabledInsideDisabledPanel()
    {
        QWidget panel;
        QPalette palette = panel.palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, QColor(250, 250, 250));
            palette.setColor(group, QPalette::Text, QColor(0, 0, 0));
        }
        // Every disabled colour is one that no enabled widget uses.
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            palette.setColor(QPalette::Disabled, static_cast<QPalette::ColorRole>(role), QColor(255, 0, 0));
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 255));
        panel.setPalette(palette);
        auto* view = new TConsoleView(&panel);
        view->setFont(consoleFont());
        view->setGeometry(0, 0, 300, 200);
        panel.resize(300, 200);
        panel.setEnabled(false);
        for (int i = 0; i < 30; ++i)
            view->append(QStringLiteral("####### %1\n").arg(i));

        const QImage image = view->grab().toImage();
        QCOMPARE(image.pixelColor(image.width() / 2, image.height() / 2).rgb(), QColor(250, 250, 250).rgb());
        int textPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width() / 2; ++x) {
                const QColor pixel = image.pixelColor(x, y);
                QVERIFY2(pixel.red() != 255 || pixel.green() != 0, "disabled background drawn");
                QVERIFY2(pixel.blue() != 255 || pixel.red() != 0, "disabled text colour drawn");
                textPixels += pixel.rgb() == QColor(0, 0, 0).rgb();
            }
        }
        QVERIFY(textPixels > 50);

        // The scroll bar looks like an enabled one in the same position.
        QScrollBar* bar = scrollBarOf(*view);
        QScrollBar enabledBar(Qt::Vertical);
        enabledBar.setPalette(palette);
        enabledBar.setRange(bar->minimum(), bar->maximum());
        enabledBar.setPageStep(bar->pageStep());
        enabledBar.setValue(bar->value());
        enabledBar.resize(bar->size());
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->grab().toImage().convertToFormat(QImage::Format_RGB32),
            enabledBar.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }

    // A screen reader reads a 100 MB transcript by offsets and lines, as a plain scan would.
    void accessibleTextOfALargeTranscript()
    {
        QWidget panel;
        panel.setEnabled(false);
        auto* view = new TConsoleView(&panel);
        QString expected;
        for (int chunk = 0; expected.size() < 100 * 1000 * 1000; ++chunk) {
            QString text = QStringLiteral("chunk %1\r\n").arg(chunk);
            for (int line = 0; text.size() < 1000 * 1000; ++line)
                text += QStringLiteral("%1 Gr\u00fc\u00dfe \u4e2d ").arg(line) + QString::fromUtf8("\xF0\x9F\x98\x80")
                    + (line % 7 == 0 ? QStringLiteral(" lone\r") : line % 5 == 0 ? QStringLiteral("\n") : QStringLiteral("\r\n"));
            view->append(text);
            expected += text;
        }
        view->append(QStringLiteral("prompt>"));
        expected += QStringLiteral("prompt>");

        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().readOnly);
        QVERIFY(accessible->state().multiLine);
        QVERIFY(!accessible->state().disabled);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        const int count = static_cast<int>(expected.size());
        QCOMPARE(text->characterCount(), count);
        QCOMPARE(text->cursorPosition(), count);
        QCOMPARE(text->selectionCount(), 0);

        QRandomGenerator random(10);
        std::vector<int> offsets{0, 1, count - 7, count - 1, count};
        for (int i = 0; i < 300; ++i)
            offsets.push_back(random.bounded(count));
        for (int offset : offsets) {
            if (offset < count && expected[offset].isLowSurrogate())
                --offset;
            int end = std::min(count, offset + random.bounded(3000));
            if (end < count && expected[end].isLowSurrogate())
                --end;
            QCOMPARE(text->text(offset, end), expected.mid(offset, end - offset));

            int start = -1;
            int stop = -1;
            const QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &stop);
            const auto [lineStart, lineEnd] = referenceLineAt(expected, offset);
            QCOMPARE(std::make_pair(start, stop), std::make_pair(lineStart, lineEnd));
            QCOMPARE(line, expected.mid(lineStart, lineEnd - lineStart));
            if (lineEnd < count) {
                const QString next = text->textAfterOffset(offset, QAccessible::LineBoundary, &start, &stop);
                QCOMPARE(start, lineEnd);
                QCOMPARE(next, expected.mid(start, stop - start));
            }
        }
        int start = -1;
        int stop = -1;
        QCOMPARE(text->textAtOffset(count, QAccessible::LineBoundary, &start, &stop), QStringLiteral("prompt>"));
        const QString before = text->textBeforeOffset(count, QAccessible::LineBoundary, &start, &stop);
        QCOMPARE(before, expected.mid(start, stop - start));
        QVERIFY(isBreak(before.back()));
        QCOMPARE(text->textAtOffset(count - 1, QAccessible::CharBoundary, &start, &stop), QStringLiteral(">"));
    }

    void accessibleLinesAndWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("breaks of every kind") << QStringLiteral("one\r\ntwo\rthree\n\r\n\rlast");
        QTest::newRow("ends in a break") << QStringLiteral("a line\r\n");
        QTest::newRow("surrogate pairs") << QString::fromUtf8("\xF0\x9F\x98\x80x\n\xF0\x9F\x98\x80 \xC3\xA9");
    }

    void accessibleLinesAndWords()
    {
        QFETCH(QString, text);
        TConsoleView view;
        view.append(text);
        QAccessibleTextInterface* access = textOf(&view);
        QVERIFY(access);
        for (int offset = 0; offset <= text.size(); ++offset) {
            if (offset < text.size() && text[offset].isLowSurrogate())
                continue;
            int start = -1;
            int stop = -1;
            const QString line = access->textAtOffset(offset, QAccessible::LineBoundary, &start, &stop);
            const auto [lineStart, lineEnd] = referenceLineAt(text, offset);
            QCOMPARE(std::make_pair(start, stop), std::make_pair(lineStart, lineEnd));
            QCOMPARE(line, text.mid(lineStart, lineEnd - lineStart));
            const QString word = access->textAtOffset(offset, QAccessible::WordBoundary, &start, &stop);
            QVERIFY2(start <= offset && (offset <= stop), qPrintable(QStringLiteral("%1 %2 %3").arg(offset).arg(start).arg(stop)));
            QCOMPARE(word, text.mid(start, stop - start));
        }
    }

    // A line longer than a screen reader could use is read in pieces, the same pieces from any offset.
    void overlongLineIsReadInPieces()
    {
        TConsoleView view;
        const QString line = QString(300 * 1024, QLatin1Char('x'));
        const QString text = QStringLiteral("before\n") + line + QStringLiteral("\nafter");
        view.append(text);
        QAccessibleTextInterface* access = textOf(&view);
        QString read;
        int pieces = 0;
        for (int offset = 0; offset < text.size(); ++pieces) {
            int start = -1;
            int stop = -1;
            const QString piece = access->textAtOffset(offset, QAccessible::LineBoundary, &start, &stop);
            QCOMPARE(start, offset);
            QVERIFY(stop > start);
            QVERIFY(piece.size() <= 128 * 1024);
            int midStart = -1;
            int midStop = -1;
            QCOMPARE(access->textAtOffset((start + stop) / 2, QAccessible::LineBoundary, &midStart, &midStop), piece);
            QCOMPARE(std::make_pair(midStart, midStop), std::make_pair(start, stop));
            read += piece;
            offset = stop;
        }
        QCOMPARE(read, text);
        QVERIFY(pieces >= 5);
    }
};

QTEST_MAIN(ConsoleViewTest)
#include "ConsoleViewTest.moc"
