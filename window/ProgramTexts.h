#pragma once

#include "window/ProgramNotice.h"

#include <string>
#include <string_view>

// Texts of the program that every front end shows the same way, as UTF-8.
namespace window {

// The server project's addresses behind the Help menu's three link items.
inline constexpr char WebsiteAddress[] = "http://www.velmor.org/";
inline constexpr char ForumsAddress[] = "http://www.velmor.org/forum/";
inline constexpr char IRCAddress[] = "irc://irc.velmor-chat.net/velmor";

// The About box's notices.
inline constexpr char CopyrightText[] = VELMOR_COPYRIGHT_TEXT;
inline constexpr char CommentsText[] = "The Velmor server, its image and its icon belong to the Velmor project, 2019\u20132026.";

// What the error box names when the program cannot start at all (no window, or no orderly end).
inline constexpr char StartupFailureAction[] = "Cannot start VelmorWrapper";

// The error box's text: the message, with "." added when it does not end in one.
inline std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.ends_with('.'))
        text += '.';
    return text;
}

} // namespace window
