#pragma once

#include <QFont>
#include <QString>
#include <optional>

class QFileDialog;
class QWidget;

namespace window {
struct TOptionsDialog;
}

namespace app {

// Every question and box the main window shows goes through here, so tests can answer them.
class TDialogs {
public:
    virtual ~TDialogs() = default;
    // The confirmation question ("Confirm", Yes and No, Yes the default): true only for Yes.
    virtual bool Confirm(QWidget* parent, const QString& question) = 0;
    // Runs the window's open-file dialog; the chosen file, or nothing when cancelled.
    virtual std::optional<QString> LocateFile(QFileDialog& dialog) = 0;
    // The font dialog, starting from `current`; the chosen font, or nothing when cancelled.
    virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& current) = 0;
    // The standard error box titled with the program's name.
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // The save dialog titled "Save Console As", offering defaultName; the chosen file, or nothing
    // when cancelled.
    virtual std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& defaultName) = 0;
    // An options dialog (see window::TOptionsDialog): true when closed with OK, its values edited.
    virtual bool EditOptions(QWidget* parent, window::TOptionsDialog& dialog) = 0;
};

// The real dialogs.
class TQtDialogs : public TDialogs {
public:
    bool Confirm(QWidget* parent, const QString& question) override;
    std::optional<QString> LocateFile(QFileDialog& dialog) override;
    std::optional<QFont> ChooseFont(QWidget* parent, const QFont& current) override;
    void ShowError(QWidget* parent, const QString& message) override;
    std::optional<QString> ChooseSaveFile(QWidget* parent, const QString& defaultName) override;
    bool EditOptions(QWidget* parent, window::TOptionsDialog& dialog) override;
};

// The error box's text: the message, with "." added when it does not end in one.
QString ErrorBoxText(const QString& message);

} // namespace app
