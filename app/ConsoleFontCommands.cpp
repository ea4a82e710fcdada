// The console view's font: applied from the settings at start, chosen with the font command.
#include "app/ConsoleView.h"
#include "app/MainForm.h"
#include "prefs/ConsoleFont.h"
#include "prefs/SettingsFile.h"

namespace app {
namespace {

prefs::TConsoleFontSettings settingsOf(const QFont& font)
{
    prefs::TConsoleFontSettings settings;
    settings.FaceName = prefs::CutFaceName(font.family().toStdString());
    settings.Size = font.pointSize();
    if (font.weight() > QFont::Normal)
        settings.Style.Include(prefs::TFontStyle::fsBold);
    if (font.italic())
        settings.Style.Include(prefs::TFontStyle::fsItalic);
    if (font.underline())
        settings.Style.Include(prefs::TFontStyle::fsUnderline);
    if (font.strikeOut())
        settings.Style.Include(prefs::TFontStyle::fsStrikeOut);
    return settings;
}

} // namespace

void TMainForm::ApplyStoredConsoleFont()
{
    const prefs::TConsoleFontReading stored = prefs::ReadConsoleFont(*IniFile);
    QFont font = MainMemo->font();
    font.setFamily(QString::fromStdString(stored.Font.FaceName));
    // Qt shows no font of zero points or below; such a size is kept for the settings all the same.
    if (stored.Font.Size > 0)
        font.setPointSize(stored.Font.Size);
    font.setBold(stored.Font.Style.Contains(prefs::TFontStyle::fsBold));
    font.setItalic(stored.Font.Style.Contains(prefs::TFontStyle::fsItalic));
    font.setUnderline(stored.Font.Style.Contains(prefs::TFontStyle::fsUnderline));
    font.setStrikeOut(stored.Font.Style.Contains(prefs::TFontStyle::fsStrikeOut));
    MainMemo->setFont(font);
    prefs::WriteConsoleFont(*IniFile, stored.Font);
    if (stored.StyleError)
        Dialogs.ShowError(this, QString::fromStdString(*stored.StyleError));
}

void TMainForm::StoreConsoleFont()
{
    prefs::WriteConsoleFont(*IniFile, settingsOf(MainMemo->font()));
    IniFile->UpdateFile();
}

void TMainForm::FontItemClick()
{
    std::optional<QFont> chosen = Dialogs.ChooseFont(this, MainMemo->font());
    if (!chosen)
        return;
    MainMemo->setFont(*chosen);
    StoreConsoleFont();
}

} // namespace app
