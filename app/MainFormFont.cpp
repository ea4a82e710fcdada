// The console view's font in Qt terms, and the font dialog.
#include "app/ConsoleView.h"
#include "app/MainForm.h"
#include "prefs/ConsoleFont.h"

namespace app {

prefs::TConsoleFontSettings TMainForm::ConsoleFont()
{
    const QFont font = MainMemo->font();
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

void TMainForm::SetConsoleFont(const prefs::TConsoleFontSettings& settings)
{
    QFont font = MainMemo->font();
    font.setFamily(QString::fromStdString(settings.FaceName));
    // Qt shows no font of zero points or below; such a size is kept for the settings all the same.
    if (settings.Size > 0)
        font.setPointSize(settings.Size);
    font.setBold(settings.Style.Contains(prefs::TFontStyle::fsBold));
    font.setItalic(settings.Style.Contains(prefs::TFontStyle::fsItalic));
    font.setUnderline(settings.Style.Contains(prefs::TFontStyle::fsUnderline));
    font.setStrikeOut(settings.Style.Contains(prefs::TFontStyle::fsStrikeOut));
    MainMemo->setFont(font);
}

bool TMainForm::ChooseConsoleFont()
{
    std::optional<QFont> chosen = Dialogs.ChooseFont(this, MainMemo->font());
    if (chosen)
        MainMemo->setFont(*chosen);
    return chosen.has_value();
}

} // namespace app
