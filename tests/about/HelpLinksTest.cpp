#include "app/HelpLinks.h"
#include "app/ProgramIcon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(HelpLinks, EachItemHandsItsAddressToTheDesktop)
{
    struct Case {
        const char* address;
        const char* scheme;
        const char* path;
    };
    const Case cases[] = {
        {app::WebsiteAddress, "http", "/"},
        {app::ForumsAddress, "http", "/forum/"},
        {app::IRCAddress, "irc", "/velmor"},
    };

    std::vector<QUrl> opened;
    app::TScopedUrlOpener capture([&](const QUrl& url) { opened.push_back(url); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        app::openHelpLink(c.address);
        ASSERT_FALSE(opened.empty());
        const QUrl& url = opened.back();
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toString(), QString::fromLatin1(c.address));
        EXPECT_EQ(url.scheme(), QString::fromLatin1(c.scheme));
        EXPECT_EQ(url.path(), QString::fromLatin1(c.path));
        EXPECT_FALSE(url.host().isEmpty());
    }
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].host(), opened[1].host()) << "the forum lives on the web site";
}

TEST(HelpLinks, AnOpenerIsReplacedOnlyWhileItLives)
{
    std::vector<QString> outer;
    std::vector<QString> inner;
    app::TScopedUrlOpener outerCapture([&](const QUrl& url) { outer.push_back(url.path()); });
    {
        app::TScopedUrlOpener innerCapture([&](const QUrl& url) { inner.push_back(url.path()); });
        app::openHelpLink(app::ForumsAddress);
    }
    app::openHelpLink(app::IRCAddress);
    EXPECT_EQ(inner, std::vector<QString>{QStringLiteral("/forum/")});
    EXPECT_EQ(outer, std::vector<QString>{QStringLiteral("/velmor")});
}

TEST(ProgramIcon, HoldsThe32PixelImage)
{
    const QIcon icon = app::programIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_TRUE(icon.availableSizes().contains(QSize(32, 32)));
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32));
}

} // namespace
