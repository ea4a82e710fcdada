// The console font against a fake front end: shown from the settings, chosen, stored.
#include "LogicFixture.h"

using namespace windowtest;

TEST_F(LogicTest, TheStoredFontIsShownAndWrittenBackCanonically)
{
    writeSettings("[window]\r\nfontname = DejaVu Sans Mono\r\nfontsize=$C\r\nfontstyle= fsitalic , FSBOLD\r\n");
    makeLogic();
    EXPECT_EQ(frontEnd.font.FaceName, "DejaVu Sans Mono");
    EXPECT_EQ(frontEnd.font.Size, 12);
    EXPECT_TRUE(frontEnd.font.Style.Contains(prefs::TFontStyle::fsBold));
    EXPECT_TRUE(frontEnd.font.Style.Contains(prefs::TFontStyle::fsItalic));
    EXPECT_TRUE(frontEnd.errors.empty());
    logic = nullptr;
    EXPECT_EQ(settingsText(), "[window]\r\nFontName=DejaVu Sans Mono\r\nFontSize=12\r\nFontStyle=[fsBold,fsItalic]\r\n\r\n");
}

TEST_F(LogicTest, AnUnreadableStyleIsToldAndTheFontShownWithoutStyle)
{
    writeSettings("[Window]\r\nFontStyle=[fsBold;fsItalic]\r\n");
    makeLogic();
    EXPECT_EQ(frontEnd.errors, std::vector<std::string>{"Invalid property element: fsBold;fsItalic"});
    EXPECT_EQ(frontEnd.font, prefs::TConsoleFontSettings{});
}

TEST_F(LogicTest, AChosenFontIsStoredAtOnceAndACancelledDialogStoresNothing)
{
    makeLogic();
    std::filesystem::remove(settingsPath());
    logic->FontItemClick();
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));

    const prefs::TConsoleFontSettings chosen{"Liberation Mono", 14, {prefs::TFontStyle::fsUnderline}};
    frontEnd.chosenFont = chosen;
    logic->FontItemClick();
    EXPECT_EQ(frontEnd.font, chosen);
    EXPECT_EQ(settingsText(), "[Window]\r\nFontName=Liberation Mono\r\nFontSize=14\r\nFontStyle=[fsUnderline]\r\n\r\n");
}
