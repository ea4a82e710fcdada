#include "app/ExecutableOpenDialog.h"

#include <QCompleter>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace app {
namespace {

class ExecutableFilesOnly : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setActive(bool active)
    {
        if (active_ != active) {
            active_ = active;
            invalidateFilter();
        }
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (!active_)
            return true;
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool active_ = true;
};

} // namespace

TExecutableOpenDialog::TExecutableOpenDialog(QWidget* parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("ExecutableOpenDialog"));
    setWindowTitle(QString::fromUtf8(window::LocateExecutableTitle));
    // Our own dialog: the filter by permission needs its file list, which native ones do not give.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The choices show their names alone; the pattern in each filter is for the dialog.
    setOption(QFileDialog::HideNameFilterDetails);
    setNameFilters({ExecutableFilter, AllFilesFilter});
    selectNameFilter(ExecutableFilter);

    auto* filter = new ExecutableFilesOnly(this);
    setProxyModel(filter);
    connect(this, &QFileDialog::filterSelected, this,
        [filter](const QString& nameFilter) { filter->setActive(nameFilter == ExecutableFilter); });
}

void TExecutableOpenDialog::done(int result)
{
    // The file name's completion list is a window of its own, and the dialog's closing leaves it
    // on screen, where it takes the operator's next key. Detached from its edit it closes, and no
    // directory listing that ends later can show it again; the edit takes it back when it next
    // has the focus.
    for (QCompleter* completer : findChildren<QCompleter*>())
        completer->setWidget(nullptr);
    QFileDialog::done(result);
}

} // namespace app
