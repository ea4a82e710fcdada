#pragma once

#include <QDialog>

class QKeyEvent;
class QShowEvent;

namespace app {

// The small modal box behind Help > About: the program's name, icon and notices.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    // Shows a new box modally and frees it when the showing ends; no box exists in between.
    static void ShowAboutBox();

    explicit TAboutBox(QWidget* parent = nullptr);

protected:
    // Escape must not close the box: it has no cancel button.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

} // namespace app
