#pragma once

#include "window/ProgramTexts.h"

#include <QUrl>

#include <functional>

namespace app {

using window::ForumsAddress;
using window::IRCAddress;
using window::WebsiteAddress;

// Hands the address to the desktop, which opens it with the application registered for
// its scheme. Whether that worked is not reported: with no such application the command
// has no visible effect.
void openHelpLink(const char* address);

// Replaces how addresses are opened while it lives, so tests can see the address
// without starting a browser.
class TScopedUrlOpener {
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit TScopedUrlOpener(UrlOpener opener);
    ~TScopedUrlOpener();
    TScopedUrlOpener(const TScopedUrlOpener&) = delete;
    TScopedUrlOpener& operator=(const TScopedUrlOpener&) = delete;

private:
    UrlOpener Previous;
};

} // namespace app
