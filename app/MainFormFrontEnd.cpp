// What the window's logic asks of the Qt window: its dialogs, the console, the menu items, the
// tray icon and closing.
#include "app/ConsoleView.h"
#include "app/ExecutableOpenDialog.h"
#include "app/MainForm.h"
#include "window/ProgramTexts.h"
#include "app/TranscriptMimeData.h"
#include "tray/TrayIcon.h"

#include <QClipboard>
#include <QGuiApplication>

namespace app {

window::TAnswer TMainForm::Confirm(const std::string& question)
{
    return Dialogs.Confirm(this, QString::fromStdString(question)) ? window::TAnswer::Yes : window::TAnswer::No;
}

std::optional<std::string> TMainForm::LocateFile()
{
    std::optional<QString> chosen = Dialogs.LocateFile(*ExecutableOpenDialog);
    if (!chosen)
        return std::nullopt;
    return chosen->toLocal8Bit().toStdString();
}

void TMainForm::ShowError(const std::string& message)
{
    Dialogs.ShowError(this, QString::fromLocal8Bit(message));
}

void TMainForm::ShowErrorLater(const std::string& message)
{
    QMetaObject::invokeMethod(this, [this, message] { ShowError(message); }, Qt::QueuedConnection);
}

void TMainForm::AppendToConsole(std::string_view utf8)
{
    MainMemo->appendUtf8(utf8);
}

void TMainForm::ClearConsole()
{
    MainMemo->clear();
}

void TMainForm::CopyConsole()
{
    // The clipboard takes the data over; the text is made only when a program pastes it.
    const std::size_t bytes = MainMemo->transcript().size();
    try {
        auto data = std::make_unique<TTranscriptMimeData>(
            MainMemo->transcript().snapshot(), [this](std::size_t asked) { Logic->CopyFailedForMemory(asked); });
        QGuiApplication::clipboard()->setMimeData(data.release());
    } catch (const std::bad_alloc&) {
        throw window::TCopyWithoutMemory(bytes);
    }
}

void TMainForm::EnableItem(window::TMenuItem item, bool enabled)
{
    switch (item) {
    case window::TMenuItem::Start:
        return StartItem->setEnabled(enabled);
    case window::TMenuItem::Stop:
        return StopItem->setEnabled(enabled);
    case window::TMenuItem::Copy:
        return CopyItem->setEnabled(enabled);
    }
}

void TMainForm::ShowServerEnded(bool ended)
{
    JvTrayIcon1->showServerEnded(ended);
}

void TMainForm::CloseWindow()
{
    close();
}

std::chrono::steady_clock::time_point TMainForm::Now()
{
    return std::chrono::steady_clock::now();
}

void TMainForm::StartTimer(window::TTimer timer, std::chrono::milliseconds delay, std::function<void()> due)
{
    const auto index = static_cast<std::size_t>(timer);
    TimerDue[index] = std::move(due);
    Timers[index].start(delay);
}

void TMainForm::CancelTimer(window::TTimer timer)
{
    const auto index = static_cast<std::size_t>(timer);
    Timers[index].stop();
    TimerDue[index] = nullptr;
}

void TMainForm::ShowStopping(bool stopping)
{
    StopItem->setText(QString::fromUtf8(stopping ? window::KillNowCaption : window::StopItemCaption));
}

bool TMainForm::EditOptions(window::TOptionsDialog& dialog)
{
    return Dialogs.EditOptions(this, dialog);
}

void TMainForm::CheckRestartItem(bool checked)
{
    RestartOnEndItem->setChecked(checked);
}

void TMainForm::ShowRestarting(bool restarting)
{
    JvTrayIcon1->showRestarting(restarting);
}

// The log of every run and File > Save Console As.

void TMainForm::CheckKeepLogItem(bool checked)
{
    KeepLogItem->setChecked(checked);
}

std::optional<std::string> TMainForm::ChooseSaveFile(const std::string& defaultName)
{
    std::optional<QString> chosen = Dialogs.ChooseSaveFile(this, QString::fromLocal8Bit(defaultName));
    if (!chosen)
        return std::nullopt;
    return chosen->toLocal8Bit().toStdString();
}

console::TranscriptSnapshot TMainForm::ConsoleSnapshot()
{
    return MainMemo->transcript().snapshot();
}

} // namespace app
