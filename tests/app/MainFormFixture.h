#pragma once

#include "app/ConsoleView.h"
#include "app/Dialogs.h"
#include "app/MainForm.h"
#include "window/OptionsDialog.h"

#include <QAction>
#include <QObject>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mainformtest {

using app::TMainForm;

inline const QString TestServer = QStringLiteral(VELMOR_TEST_SERVER);

// Answers the window's questions and dialogs as the test says, and records what was asked.
class FakeDialogs : public app::TDialogs {
public:
    bool Confirm(QWidget*, const QString& question) override;
    std::optional<QString> LocateFile(QFileDialog&) override;
    std::optional<QFont> ChooseFont(QWidget*, const QFont& current) override;
    void ShowError(QWidget*, const QString& message) override { errors << message; }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString& defaultName) override
    {
        offeredSaveNames << defaultName;
        return std::exchange(saveFile, std::nullopt);
    }
    // Takes the next edit: what the operator changes and whether OK (true) ends it; cancelled
    // without one. The dialog's check runs as the real dialog runs it, a refusal going to errors.
    bool EditOptions(QWidget*, window::TOptionsDialog& dialog) override
    {
        while (!optionsEdits.empty()) {
            auto edit = std::move(optionsEdits.front());
            optionsEdits.pop_front();
            if (!edit(dialog))
                return false;
            const std::optional<std::string> refusal = dialog.Check(dialog);
            if (!refusal)
                return true;
            errors << QString::fromStdString(*refusal);
        }
        return false;
    }

    std::deque<bool> confirmAnswers;  // No once they run out
    std::function<void()> whileAsking;
    QStringList questions;
    std::deque<std::optional<QString>> files;  // cancelled once they run out
    int fileDialogsShown = 0;
    std::optional<QFont> font;
    QFont fontDialogStartedWith;
    QStringList errors;
    std::optional<QString> saveFile;  // the next save dialog's answer; cancelled when empty
    QStringList offeredSaveNames;
    std::deque<std::function<bool(window::TOptionsDialog&)>> optionsEdits;
};

QByteArray readAll(const QString& path);
void writeAll(const QString& path, const QByteArray& content);

// A fresh settings folder and fake dialogs for each test; windows made on its settings file.
class MainFormFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<QTemporaryDir> folder;
    FakeDialogs dialogs;

    QString settingsPath() const { return folder->filePath(QStringLiteral("VelmorWrapper.ini")); }
    std::unique_ptr<TMainForm> makeWindow();
    void storeServerPath(const QString& path);
    // What the test server does when the window starts it.
    static void useScript(const QByteArray& script) { qputenv("VELMOR_TEST_SCRIPT", script); }
    static QString transcript(TMainForm& window) { return window.MainMemo->text(); }
    static bool menusShow(TMainForm& window, bool running)
    {
        return window.StartItem->isEnabled() == !running && window.StopItem->isEnabled() == running;
    }

private slots:
    void init();
};

} // namespace mainformtest
