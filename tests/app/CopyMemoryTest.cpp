// Edit > Copy when the clipboard's text cannot get its memory: the error box says so with the
// size it tried to copy, and the console and the clipboard keep what they held.
#include "MainFormFixture.h"
#include "tests/faults/FaultInjection.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <cerrno>
#include <string>

using namespace mainformtest;

class CopyMemoryTest : public MainFormFixture {
    Q_OBJECT

private slots:
    void copyWithoutMemoryIsToldAndLosesNothing()
    {
        auto window = makeWindow();
        // More than one block of the transcript.
        std::string text;
        for (int line = 0; text.size() < 3'000'000; ++line)
            text += "line " + std::to_string(line) + " of the console\n";
        window->Logic->AppendText(text);
        QApplication::clipboard()->setText(QStringLiteral("held before"));
        {
            faults::TScopedThreadFault noMemory("operator new", ENOMEM);
            window->CopyItem->trigger();
            QCOMPARE(faults::Failed("operator new"), 1L);
        }
        QCOMPARE(dialogs.errors,
            QStringList{QStringLiteral("Not enough memory to copy the console (%1 bytes).").arg(text.size())});
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("held before"));
        QVERIFY(transcript(*window) == QString::fromStdString(text));
        QVERIFY(window->CopyItem->isEnabled());

        // With memory back, the same Copy works.
        window->CopyItem->trigger();
        QVERIFY(QApplication::clipboard()->text() == QString::fromStdString(text));
    }
};

QTEST_MAIN(CopyMemoryTest)
#include "CopyMemoryTest.moc"
