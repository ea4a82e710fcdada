#pragma once

#include "window/ProgramTexts.h"

#include <QFileDialog>

namespace app {

// The dialog that locates the server: "Executable Files" shows folders and files the user may
// run, "All Files" shows every file. Kept by the window, so it offers the last file and filter
// again the next time.
class TExecutableOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    // Each filter's name, with a pattern that lets every file through: the dialog's list decides.
    static inline const QString ExecutableFilter =
        QString::fromUtf8(window::ExecutableFilesFilterName) + QStringLiteral(" (*)");
    static inline const QString AllFilesFilter = QString::fromUtf8(window::AllFilesFilterName) + QStringLiteral(" (*)");

    explicit TExecutableOpenDialog(QWidget* parent = nullptr);

    void done(int result) override;
};

} // namespace app
