#pragma once

#include "window/OptionsDialog.h"

#include <QDialog>

#include <functional>
#include <vector>

class QWidget;

namespace app {

// An options dialog of the window's logic drawn with Qt's own controls: a group box for each
// group, a multi-line edit, a check box or a line edit for each field, and OK and Cancel. OK runs
// the dialog's check: a refusal shows in the error box, and the dialog stays open as it was.
class TOptionsDialogBox : public QDialog {
    Q_OBJECT
public:
    using ShowRefusal = std::function<void(QWidget* parent, const QString& message)>;
    TOptionsDialogBox(window::TOptionsDialog& dialog, ShowRefusal showRefusal, QWidget* parent = nullptr);

    void accept() override;

private:
    // The values the controls hold now, in the fields' order.
    window::TOptionsDialog Edited() const;

    window::TOptionsDialog& Dialog;
    ShowRefusal Refuse;
    // One getter for each field, group by group.
    std::vector<std::vector<std::function<std::string()>>> Values;
};

} // namespace app
