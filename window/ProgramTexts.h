#pragma once

// Texts of the program that every front end shows the same way, as UTF-8.
namespace window {

// The server project's addresses behind the Help menu's three link items.
inline constexpr char WebsiteAddress[] = "http://www.velmor.org/";
inline constexpr char ForumsAddress[] = "http://www.velmor.org/forum/";
inline constexpr char IRCAddress[] = "irc://irc.velmor-chat.net/velmor";

// The About box's notices.
inline constexpr char CopyrightText[] = "VelmorWrapper, copyright \u00A9 2026 the VelmorWrapper developers.";
inline constexpr char CommentsText[] = "The Velmor server, its image and its icon belong to the Velmor project, 2019\u20132026.";

} // namespace window
