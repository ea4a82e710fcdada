#pragma once

#include "window/ProgramNotice.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

// The texts that the program shows, as UTF-8, each in one place for every front end: the window's
// title, menus, buttons and accessible names, the dialogs' titles and file types, the About box,
// the window's own lines in the console, its questions, the error box's messages and the tray
// icon's tooltips. A text that names a number is made from the constant that the program acts on.
namespace window {

// The program's name: the window's title, the error box's title and the About box's product name.
inline constexpr char ProgramName[] = "VelmorWrapper";

// The menus and their items, in the menu bar's order; "&" marks the access key.
inline constexpr char FileMenuCaption[] = "&File";
inline constexpr char StartItemCaption[] = "&Start Server";
inline constexpr char StopItemCaption[] = "S&top Server";
inline constexpr char SaveConsoleAsItemCaption[] = "Save Console &As...";
inline constexpr char ExitItemCaption[] = "E&xit and Shut Down Server";
inline constexpr char EditMenuCaption[] = "&Edit";
inline constexpr char CopyItemCaption[] = "&Copy";
inline constexpr char ClearItemCaption[] = "C&lear";
inline constexpr char OptionsMenuCaption[] = "&Options";
inline constexpr char VelmorLocationItemCaption[] = "Velmor &Location...";
inline constexpr char ServerOptionsItemCaption[] = "Server &Options...";
inline constexpr char RestartOnEndItemCaption[] = "&Restart Server When It Ends";
inline constexpr char KeepLogItemCaption[] = "&Keep a Log File";
inline constexpr char FontItemCaption[] = "&Font...";
inline constexpr char StartServerAutomaticallyItemCaption[] = "&Start Server Automatically";
inline constexpr char HelpMenuCaption[] = "&Help";
inline constexpr char WebsiteItemCaption[] = "Velmor &Website";
inline constexpr char ForumsItemCaption[] = "Velmor &Forums";
inline constexpr char IRCItemCaption[] = "Velmor &IRC";
inline constexpr char AboutItemCaption[] = "&About VelmorWrapper...";

// The buttons.
inline constexpr char SendButtonCaption[] = "&Send";

// The accessible names: the console view's, the entry line's and the Send button's.
inline constexpr char ConsoleAccessibleName[] = "Console";
inline constexpr char CommandAccessibleName[] = "Command";
inline constexpr char SendAccessibleName[] = "Send";

// The dialogs' titles.
inline constexpr char ConfirmTitle[] = "Confirm";
inline constexpr char LocateExecutableTitle[] = "Locate Velmor Executable";
inline constexpr char SaveConsoleTitle[] = "Save Console As";

// The open-file dialog's file types, as the dialog names them.
inline constexpr char ExecutableFilesFilterName[] = "Executable Files";
inline constexpr char AllFilesFilterName[] = "All Files";
// The save dialog's file types, as the Windows dialog names them (with All Files above)...
inline constexpr char LogFilesFilterName[] = "Log Files (*.log)";
inline constexpr char TextFilesFilterName[] = "Text Files (*.txt)";
// ... and as the Qt dialog does, whose filters carry their patterns in their names.
inline constexpr char LogFilesQtFilter[] = "Log files (*.log)";
inline constexpr char TextFilesQtFilter[] = "Text files (*.txt)";
inline constexpr char AllFilesQtFilter[] = "All files (*)";

// The server project's addresses behind the Help menu's three link items.
inline constexpr char WebsiteAddress[] = "http://www.velmor.org/";
inline constexpr char ForumsAddress[] = "http://www.velmor.org/forum/";
inline constexpr char IRCAddress[] = "irc://irc.velmor-chat.net/velmor";

// The About box: its title, the version's line (left blank), its notices and its button.
inline constexpr char AboutBoxTitle[] = "About";
inline constexpr char AboutVersionText[] = " ";
inline constexpr char CopyrightText[] = VELMOR_COPYRIGHT_TEXT;
inline constexpr char CommentsText[] = "The Velmor server, its image and its icon belong to the Velmor project, 2019\u20132026.";
inline constexpr char AboutOKCaption[] = "OK";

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

// The tray icon's tooltips: as ever, after the server ended by itself, while a restart waits.
inline constexpr char TrayTooltip[] = "Velmor Wrapper";
inline constexpr char TrayTooltipServerEnded[] = "Velmor Wrapper \u2014 server ended";
inline constexpr char TrayTooltipRestarting[] = "Velmor Wrapper \u2014 restarting";

// The confirmation questions.
inline constexpr char StopQuestion[] = "Are you sure you want to shut down Velmor?";
inline constexpr char ExitQuestion[] = "Do you want to exit and shut down Velmor?";

// The window's lines in the console, without their line end.
std::string StartingText(std::string_view exePath);
std::string StoppingText(std::string_view exePath);
inline constexpr char DoneText[] = "Done.";
// `how`: EndedHowText's words.
std::string EndedByItselfText(std::string_view how);
std::string EndedHowText(bool bySignal, int exitCode, std::string_view signalName);
std::string RestartingText(std::chrono::seconds delay);
std::string NotRestartingText(int ends, std::chrono::seconds within);
inline constexpr char RestartCancelledText[] = "Restart cancelled.";
std::string DroppedOutputText(std::size_t bytes);
// A stop that asks the server to end: the wait, and how it ended.
std::string WaitingForEndText(std::chrono::seconds wait);
std::string StoppedText(std::string_view how);
std::string NotEndedKilledText(std::chrono::seconds wait);
inline constexpr char KilledText[] = "Velmor killed.";
// A line entered while no server reads it.
inline constexpr char LineNotSentText[] = "Velmor is not running: the line was not sent.";
std::string LogStoppedText(std::string_view reason);

// What the error box says.
std::string InputStalledText(std::size_t waiting);
std::string CopyWithoutMemoryText(std::size_t bytes);
std::string PathNotStorableText(std::string_view path);
// `characters`: the characters the code page lacks, each quoted, separated by ", ".
std::string LineNotCarriedText(std::string_view characters);
std::string PasteTooLongText(std::size_t limit);
std::string SaveFailedText(std::string_view reason);
// The server options' dialog refusing what it holds, and a stored wait that is refused.
std::string StopLineRefusedText(std::string_view line);
std::string StopWaitRefusedText(std::string_view text, int most);
std::string StoredStopWaitRefusedText(std::string_view text, int most, int instead);
std::string ArgumentsNotStorableText(std::string_view arguments);
std::string ArgumentsRefusedText(std::string_view problem);

// The Stop item's caption while a stop waits for the server to end.
inline constexpr char KillNowCaption[] = "&Kill Server Now";

// Options > Server Options...
inline constexpr char ServerOptionsTitle[] = "Server Options";
inline constexpr char StopGroupTitle[] = "Stopping the server";
inline constexpr char StopLinesLabel[] = "&Lines sent to ask it to end, one a line:";
inline constexpr char StopLinesHint[] = "Sent in order, as if typed, e.g. save-all then stop.";
inline constexpr char StopSignalLabel[] = "Also ask it to end as the &system does (SIGTERM; Ctrl+C on Windows)";
inline constexpr char StopWaitLabel[] = "&Wait for it to end, in seconds:";
std::string StopWaitHint(int most);
inline constexpr char OkButtonText[] = "OK";
inline constexpr char CancelButtonText[] = "Cancel";
inline constexpr char StartGroupTitle[] = "Starting the server";
inline constexpr char ArgumentsLabel[] = "&Arguments:";
inline constexpr char ArgumentsHint[] = "Given to the server after its path. Quotes group words; nothing else is interpreted.";

// What failed, as the error box names it before the reason ("Cannot start Velmor: …").
inline constexpr char StartFailedAction[] = "Cannot start Velmor";
inline constexpr char LocationFailedAction[] = "Cannot change the server's location";
inline constexpr char CloseFailedAction[] = "Cannot close the window";
inline constexpr char SettingsSaveFailedAction[] = "Cannot save the settings";
inline constexpr char SendFailedAction[] = "Cannot send to Velmor";
inline constexpr char EchoFailedAction[] = "Cannot show the line sent to Velmor";
inline constexpr char RecallFailedAction[] = "Cannot bring back a sent line";
inline constexpr char FontFailedAction[] = "Cannot change the console font";
inline constexpr char LogSettingFailedAction[] = "Cannot change the log setting";
inline constexpr char SaveConsoleFailedAction[] = "Cannot save the console";
inline constexpr char CopyFailedAction[] = "Cannot copy the console";
inline constexpr char ClearFailedAction[] = "Cannot clear the console";
inline constexpr char CommandFailedAction[] = "Cannot carry out the command";
inline constexpr char ServerOptionsFailedAction[] = "Cannot change the server options";
inline constexpr char RestartWaitFailedAction[] = "Cannot wait to restart Velmor";
inline constexpr char StopWaitFailedAction[] = "Cannot wait for Velmor to end";

// What the system shows while the session's end waits for the server's stop (on Windows).
inline constexpr char ShutdownBlockReasonText[] = "The Velmor server is saving before it stops.";

} // namespace window
