#pragma once

#include <QFileDialog>

namespace app {

// The dialog that locates the server: "Executable Files" shows folders and files the user may
// run, "All Files" shows every file. Kept by the window, so it offers the last file and filter
// again the next time.
class TExecutableOpenDialog : public QFileDialog {
    Q_OBJECT
public:
    static inline const QString ExecutableFilter = QStringLiteral("Executable Files (*)");
    static inline const QString AllFilesFilter = QStringLiteral("All Files (*)");

    explicit TExecutableOpenDialog(QWidget* parent = nullptr);

    void done(int result) override;
};

} // namespace app
