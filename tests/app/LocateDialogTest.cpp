// The dialog that locates the server, as the operator types into it.
#include "app/ExecutableOpenDialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

class LocateDialogTest : public QObject {
    Q_OBJECT

private:
    // Types into the file name as the operator would and waits for the completion list.
    static void typeUntilTheListShows(QDialog& dialog, QLineEdit& edit, const QString& text)
    {
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        edit.clear();
        QTest::keyClicks(&edit, text);
        QTRY_VERIFY_WITH_TIMEOUT(edit.completer()->popup()->isVisible(), 20000);
    }

    // Runs the dialog while `operate` works it; a dialog still open afterwards is cancelled.
    static int runWhile(QDialog& dialog, const std::function<void()>& operate)
    {
        QTimer::singleShot(0, &dialog, [&] {
            operate();
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.exec();
    }

private slots:
    // The file type choices read as their names alone, the first one chosen.
    void fileTypesShowTheirNames()
    {
        app::TExecutableOpenDialog dialog;
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        QStringList shown;
        for (int i = 0; i < types->count(); ++i)
            shown << types->itemText(i);
        QCOMPARE(shown, (QStringList{QStringLiteral("Executable Files"), QStringLiteral("All Files")}));
        QCOMPARE(types->currentIndex(), 0);
    }

    // Enter while the file name's completion list is open takes the file and closes the dialog;
    // nothing of the dialog may stay on screen to take the operator's next key.
    void enterOverTheCompletionListLeavesNothingOnScreen()
    {
        QTemporaryDir folder;
        const QString server = folder.filePath(QStringLiteral("velmor_server"));
        QFile file(server);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        file.close();

        app::TExecutableOpenDialog dialog;
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit && edit->completer());
        QAbstractItemView* list = edit->completer()->popup();
        const int result = runWhile(dialog, [&] {
            typeUntilTheListShows(dialog, *edit, server);
            QTest::keyClick(list, Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.selectedFiles(), QStringList{server});
        QVERIFY(!list->isVisible());

        // The list still serves the file name the next time.
        bool listShown = false;
        runWhile(dialog, [&] {
            typeUntilTheListShows(dialog, *edit, folder.filePath(QStringLiteral("velmor_s")));
            listShown = list->isVisible();
        });
        QVERIFY(listShown);
        QVERIFY(!list->isVisible());
    }
};

QTEST_MAIN(LocateDialogTest)
#include "LocateDialogTest.moc"
