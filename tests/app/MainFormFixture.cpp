#include "MainFormFixture.h"

#include <QFile>
#include <QTest>

namespace mainformtest {
namespace {

template <typename T>
T takeFront(std::deque<T>& queue)
{
    T value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace

bool FakeDialogs::Confirm(QWidget*, const QString& question)
{
    questions << question;
    if (whileAsking)
        whileAsking();
    return confirmAnswers.empty() ? false : takeFront(confirmAnswers);
}

std::optional<QString> FakeDialogs::LocateFile(QFileDialog&)
{
    ++fileDialogsShown;
    return files.empty() ? std::nullopt : takeFront(files);
}

std::optional<QFont> FakeDialogs::ChooseFont(QWidget*, const QFont& current)
{
    fontDialogStartedWith = current;
    return font;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

std::unique_ptr<TMainForm> MainFormFixture::makeWindow()
{
    auto window = std::make_unique<TMainForm>(settingsPath().toStdString(), dialogs);
    window->show();
    return window;
}

void MainFormFixture::storeServerPath(const QString& path)
{
    writeAll(settingsPath(), "[Server]\r\nExePath=" + path.toLocal8Bit() + "\r\n");
}

void MainFormFixture::init()
{
    folder = std::make_unique<QTemporaryDir>();
    dialogs = FakeDialogs();
    useScript("");
}

} // namespace mainformtest
