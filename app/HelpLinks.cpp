#include "app/HelpLinks.h"

#include <QDesktopServices>

#include <utility>

namespace app {

namespace {

TScopedUrlOpener::UrlOpener& urlOpener()
{
    static TScopedUrlOpener::UrlOpener opener = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return opener;
}

} // namespace

void openHelpLink(const char* address)
{
    urlOpener()(QUrl(QString::fromLatin1(address)));
}

TScopedUrlOpener::TScopedUrlOpener(UrlOpener opener)
    : Previous(std::exchange(urlOpener(), std::move(opener)))
{
}

TScopedUrlOpener::~TScopedUrlOpener()
{
    urlOpener() = std::move(Previous);
}

} // namespace app
