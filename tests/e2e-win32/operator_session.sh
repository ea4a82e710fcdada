#!/usr/bin/env bash
# An operator's session with the Windows program under Wine, in Xvfb with openbox and the tint2
# tray, both programs copied into a folder whose name has a blank: locate the demo server through
# the open-file dialog and type "status" straight after it, read the transcript through Edit >
# Copy and the clipboard (a line with non-ASCII text pasted into the entry among it), send two
# lines with Enter on the focused Send button, paste a 300 kB line and see the server receive it
# whole, see an "ERROR: " line, see that Escape leaves the
# About box open and Enter closes it, hide the window into the tray with its minimize button and
# bring it back with a double click on the icon, choose
# a face and a size in the font dialog, let the server end by itself once with Options > Restart
# Server When It Ends checked (it starts again), stop the server with Yes, point the program at a file that
# is no program and see the failed launch's error box, set the stop line "stop" in Options > Server
# Options... and stop the server, which saves ("Saved." before "Done."), then the same through
# Ctrl+C alone, end with File > Exit, which runs that stop too, and compare the settings file byte
# for byte. Titles are checked whole, as the window manager shows them. Every
# wait polls for something the operator could see, with a generous limit; none waits for a fixed
# time.
# Usage: operator_session.sh WINDOWS_BUILD_DIR VELMORWRAPPER_EXE DEMO_SERVER_EXE SCREENSHOT_PNG WINE_LOADER
# (WINE_LOADER: /usr/lib/wine/wine64 for the 64-bit build, /usr/lib/wine/wine for the 32-bit one)
set -euo pipefail

build=$(cd "$1" && pwd)
screenshot=$4
work=$(mktemp -d -t velmor-e2e-win32.XXXXXX)
folder="$work/Velmor Wrapper"
settings="$folder/VelmorWrapper.ini"
transcript="$work/transcript"
# shellcheck source=tests/e2e/session_support.sh
source "$(dirname "$0")/../e2e/session_support.sh"
# shellcheck source=win32_session_support.sh
source "$(dirname "$0")/win32_session_support.sh"
show_more_on_failure() {
  if [[ -n "${window:-}" ]]; then
    echo "--- the main window as the X server and the window manager have it"
    xwininfo -id "$window" 2>&1 | grep -E 'Map State|Absolute upper-left'
    xprop -id "$window" _NET_WM_STATE WM_STATE 2>&1
    echo "in the client list: $(in_client_list && echo yes || echo no)"
    echo "tray icons: $(tray_icons | wc -l)"
    echo "--- mouse messages Wine's tray passed on to the program (0x203: a left double click)"
    grep -o 'relaying 0x[0-9a-f]*' "$work/wine-session.log" | uniq -c | tail -n 12
  fi
  if [[ -f "$transcript" ]]; then echo "--- last transcript"; cat "$transcript"; fi
  if [[ -f "$settings" ]]; then echo "--- settings file"; od -c "$settings"; fi
}

require_tools Xvfb openbox tint2 xdotool xclip xprop xwininfo import
wine=$5
wineserver=/usr/lib/wine/wineserver
[[ -x $wine && -x $wineserver ]] || fail "Wine is missing (scripts/setup.sh windows installs it)"

mkdir -p "$folder"
cp "$2" "$folder/VelmorWrapper.exe"
cp "$3" "$folder/velmor_demo_server.exe"
echo "These are notes, not a program." >"$folder/not a server.exe"
# The folder as the program names it: Wine shows the root of the file system as drive Z:.
windows_folder="Z:${folder//\//\\}"
demo="$windows_folder\\velmor_demo_server.exe"

use_private_home
# A Wine prefix of its own, made once per build folder, with a home that lasts as long: the prefix
# links the user's Documents and Desktop to the home it was made with, and the open-file dialog
# cannot open where those links lead nowhere. Its wineserver and Wine's services live as long as
# this session, so that they talk to this session's X server.
export HOME="$build/e2e-win32/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
# shellcheck source=../../scripts/wine-session.sh
source "$(dirname "$0")/../../scripts/wine-session.sh"
stop_more() { wine_session_end; }

log "starting Xvfb, openbox and the tint2 tray"
start_xvfb

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 60 "openbox to manage the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

tint2 >"$work/tint2.log" 2>&1 &
pids+=($!)
panel_window() { xdotool search --class '^tint2$' 2>/dev/null | head -n 1; }
has_panel() { [[ -n "$(panel_window)" ]]; }
wait_for 60 "the tray's panel" has_panel
panel=$(panel_window)
# Wine's services (explorer holds the desktop and the tray), started now, with the display, and
# kept up for the session (see wine-session.sh): a program started while they go or come lost its
# keys about one start in four, its window active on the screen but not for Wine.
# Wine's tray traces what it passes on from its icons, to tell a click that never reached the icon
# from one the program did not act on, and when it has drawn a docked icon (below).
WINE_SESSION_LOADER=$wine WINE_SESSION_TRACE=+systray wine_session_start "$build/e2e-win32/prefix" >"$work/wine-session.log" 2>&1

log "starting the program"
"$wine" "$folder/VelmorWrapper.exe" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

# The icons in the tray: Wine's explorer embeds one window per icon in tint2's panel.
tray_icons() { xwininfo -tree -id "$panel" 2>/dev/null | awk '/\("explorer.exe" "explorer.exe"\)/ { print $1 }'; }
icon_in_tray() { [[ $(tray_icons | wc -l) -eq 1 ]]; }
no_icon_in_tray() { [[ -z "$(tray_icons)" ]]; }
wait_for 60 "the program's icon in the tray" icon_in_tray
# Docking the icon, Wine's explorer activates and focuses the icon's own window for a moment, then
# sizes it to the tray's slot and draws it there. A menu key sent to the program during that once
# went astray; an operator starts once the icon is drawn, which Wine's trace tells. (On a loaded
# machine Wine now and then moves the icon after sizing it and never draws it docked; such an icon
# takes no click either, and the session then fails here rather than at the double click on it.)
icon_drawn_docked() {
  window_geometry "$(tray_icons)"
  grep -q "painting rect (0,0)-($WIDTH,$HEIGHT)" "$work/wine-session.log"
}
wait_for 60 "Wine's tray to draw the icon at its docked size" icon_drawn_docked

use_main_window
in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qw "$window_hex"; }
is_viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }

log "File > Start Server: no settings yet, so the open-file dialog asks for the server"
menu_command f s
locate "$demo"
wait_for 60 "locating the server to write the settings file" test -f "$settings"

log "sending \"status\" with Enter straight after the dialog: the keys go to the command line"
wait_for 60 "the main window to have the focus again" main_window_focused
type_command status
check_first_status_answer "$demo"

log "the server's error output is marked"
type_command say
copy_transcript_until "the marked error line" -x 'ERROR: Usage: say <text>'

log "non-ASCII text pasted into the entry, sent, and copied back byte for byte"
greeting='Grüße, café à 5 € — ½'
printf 'say %s' "$greeting" | xclip -i -selection clipboard
wait_for 60 "the main window to have the focus" main_window_focused
xdotool key ctrl+v Return
# Whole lines compared as bytes, in UTF-8.
copy_transcript_until "the answer to the pasted line" -axF "[Server] $greeting"
grep -axqF "say $greeting" "$transcript" || fail "the pasted line is echoed as it was sent"

log "Enter on the focused Send button, twice in a row: each line reaches the server once"
# Tab goes from the command line to Send; the send gives the focus back to the command line.
for n in one two; do
  wait_for 60 "the main window to have the focus" main_window_focused
  xdotool type --delay 30 "say sent with Enter on Send $n"
  xdotool key Tab Return
done
copy_transcript_until "the answer to the second line sent with Enter on Send" -x '\[Server\] sent with Enter on Send two'
for n in one two; do
  [[ $(grep -cx "\[Server\] sent with Enter on Send $n" "$transcript") -eq 1 ]] \
    || fail "the server received \"say sent with Enter on Send $n\" once: $(grep 'Enter on Send' "$transcript")"
done
! grep -q 'Unknown command' "$transcript" || fail "the server received another line: $(grep 'Unknown command' "$transcript")"

log "Help > About: Escape leaves the box open (it has no cancel button), Enter closes it"
# Wine stamps each key it takes from the X server on the program's user-time window.
user_time_window=$(xprop -id "$window" _NET_WM_USER_TIME_WINDOW | grep -o '0x[0-9a-f]*$')
user_time() { xprop -id "$user_time_window" _NET_WM_USER_TIME | awk '{ print $3 }'; }
# A line waits in the entry: had Escape closed the box, the Enter after it would send the line.
wait_for 60 "the main window to have the focus" main_window_focused
xdotool type --delay 30 "say the About box stayed"
menu_command h a
wait_for 60 "the About box to have the focus" focused_dialog "About"
before_escape=$(user_time)
xdotool key Escape
escape_taken() { [[ $(user_time) != "$before_escape" ]]; }
wait_for 60 "Wine to take the Escape key" escape_taken
wait_for 60 "the About box to stay, with the focus, after Escape" focused_dialog "About"
xdotool key Return
wait_for 60 "the About box to close with Enter" no_window_titled "About"
type_command " open"
copy_transcript_until "the line completed after the About box" -x '\[Server\] the About box stayed open'

log "screenshot of the window with the running server"
wait_for 60 "the main window to have the focus" main_window_focused
mkdir -p "$(dirname "$screenshot")"
import -frame -window "$window" -define png:exclude-chunk=date,time "$screenshot"

# The server, found by its path: Wine's processes show their Windows path as their command line.
server_pid() {
  { pgrep -af 'velmor_demo_server\.exe' || true; } | folder=$windows_folder awk 'index($0, ENVIRON["folder"]) { print $1 }'
}
server=$(server_pid)
[[ -n $server ]] || fail "the server runs"
no_server_left() { [[ -z "$(server_pid)" ]]; }

log "a 300 kB line pasted into the entry reaches the server whole"
# Far past the edit control's own limit of 30,000 characters. Wine's edit control takes time in the
# square of the line's length to scroll to its end, and the window answers nothing meanwhile: what
# the server has read tells when the line has gone. The demo server answers "say" with what it read.
# 300,002 characters of numbered words, without the trailing blank that the server would trim.
printf -v long_line 'word%06d ' $(seq 1 27273)
long_line=${long_line% }
server_read() { awk '/^rchar:/ { print $2 }' "/proc/$server/io"; }
read_before=$(server_read)
printf 'say %s' "$long_line" | xclip -i -selection clipboard
wait_for 60 "the main window to have the focus" main_window_focused
xdotool key ctrl+v Return
long_line_read() { (($(server_read) - read_before >= ${#long_line})); }
wait_for 300 "the server to read the pasted line" long_line_read
# Patterns this long go to grep in files: an argument holds at most 128 kB.
printf '[Server] %s\n' "$long_line" >"$work/long answer"
printf 'say %s\n' "$long_line" >"$work/long echo"
copy_transcript_until "the answer to the 300 kB line" -xF -f "$work/long answer"
grep -qxF -f "$work/long echo" "$transcript" || fail "the 300 kB line is echoed whole"

log "minimize with the title bar's button: the window leaves the screen and the task list"
heartbeats_before=$(grep -c '^Heartbeat:' "$transcript" || true)
hidden_in_tray() { ! is_viewable && ! in_client_list; }
# openbox's title bar: the buttons minimize, maximize, close at the right end, 16 pixels apart.
window_geometry "$window"
read -r _ frame_right frame_top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '[0-9, ]*$' | tr -d ,)
xdotool mousemove --sync $((X + WIDTH + frame_right - 44)) $((Y - frame_top / 2)) click 1
wait_for 60 "the window to hide into the tray" hidden_in_tray
icon_in_tray || fail "the icon stays in the tray"
wait_for_output_while_hidden "$server"

log "double click on the tray icon brings the window back"
double_click "$(tray_icons)"
restored() { is_viewable && in_client_list && ! xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }
wait_for 60 "the window to come back" restored
wait_for 60 "the window to be active again, with the focus" main_window_focused
check_back_from_tray "$heartbeats_before"

log "Options > Font: a face and a size chosen in the font dialog are stored"
menu_command o f
wait_for 60 "the font dialog to have the focus" focused_dialog "Font"
# The face's box has the focus, its text selected; Tab goes on to the style, then to the size.
xdotool type --delay 30 Tahoma
xdotool key Tab Tab
xdotool type --delay 30 10
xdotool key Return
wait_for 60 "the font dialog to close" no_window_titled "Font"
font_stored() { grep -qz $'FontName=Tahoma\r\nFontSize=10\r\n' "$settings"; }
wait_for 60 "the chosen face and size in the settings file" font_stored

log "Options > Restart Server When It Ends: a server that ends by itself starts again"
restart_once "$demo"

log "File > Stop Server, answered Yes with Enter"
menu_command f t
wait_for 60 "the confirmation to have the focus" focused_dialog "Confirm"
xdotool key Return
wait_for 60 "the confirmation to close" no_window_titled "Confirm"
copy_transcript_until "the stop lines" -x 'Done.'
[[ $(grep -x -B 1 -m 1 'Done.' "$transcript" | head -n 1) == "Stopping Velmor in $demo..." ]] || fail "stop announcement"
wait_for 60 "no server process left" no_server_left

log "a file that is no program: the failed launch's error box"
menu_command o l
locate "$windows_folder\\not a server.exe"
menu_command f s
wait_for 60 "the error box to have the focus" focused_dialog "VelmorWrapper"
xdotool key Return
wait_for 60 "the error box to close" no_window_titled "VelmorWrapper"
menu_command o l
locate "$demo"

log "Options > Keep a Log File, then a run: its log is written beside the settings, with CR LF"
menu_command o k
wait_for 60 "the item to be stored" grep -qx $'KeepLog=1\r' "$settings"
menu_command f s
type_command "say logged"
copy_transcript_until "the answer to the logged command" -x '\[Server\] logged'

log "Options > Server Options...: the stop line \"stop\", OK with Enter in the wait's field"
menu_command o o
wait_for 60 "the server options to have the focus" focused_dialog "Server Options"
xdotool type --delay 30 "stop"
xdotool key Tab Tab Return
wait_for 60 "the dialog to close" no_window_titled "Server Options"
wait_for 60 "the stop line to be stored" grep -qx $'StopCommand=stop\r' "$settings"

log "File > Stop Server, answered Yes: the server's save shows before Done."
menu_command f t
wait_for 60 "the confirmation to have the focus" focused_dialog "Confirm"
xdotool key Return
copy_transcript_until "the stop's end" -Pz '\nstop\n(.*\n)*Saved\.\n(.*\n)*Velmor stopped \(exit code 0\)\.\nDone\.\n'
wait_for 60 "no server process left" no_server_left

log "the stop through Ctrl+C alone: the line cleared and the system's request checked"
menu_command o o
wait_for 60 "the server options to have the focus" focused_dialog "Server Options"
xdotool key ctrl+a Delete Tab space Return
wait_for 60 "the dialog to close" no_window_titled "Server Options"
wait_for 60 "the request to be stored" grep -qx $'StopSignal=1\r' "$settings"
! grep -q '^StopCommand' "$settings" || fail "no stop line is left in the settings"
menu_command f s
copy_transcript_until "the next run's banner" -Pz 'Done\.\nStarting Velmor in [^\n]*\n(.*\n)*Server ready'
menu_command f t
wait_for 60 "the confirmation to have the focus" focused_dialog "Confirm"
xdotool key Return
copy_transcript_until "the stop by Ctrl+C" \
  -Pz 'Ctrl\+C received: stopping the server\.\n(.*\n)*Saved\.\n(.*\n)*Velmor stopped \(exit code 0\)\.\nDone\.\n$'
wait_for 60 "no server process left" no_server_left

log "File > Exit, answered Yes, runs the same stop, then closes the program and takes its icon out of the tray"
menu_command f s
copy_transcript_until "the last run's banner" -Pz 'Done\.\nStarting Velmor in [^\n]*\n(.*\n)*Server ready[^\n]*\n(.*\n)*$'
exit_with_yes
wait_for 60 "the icon to leave the tray" no_icon_in_tray
wait_for 60 "no server process left" no_server_left

log "the settings file, byte for byte"
printf '[Window]\r\nFontName=Tahoma\r\nFontSize=10\r\nFontStyle=[]\r\n\r\n[Server]\r\nExePath=%s\r\nRestartOnEnd=1\r\n\r\n' "$demo" \
  >"$work/expected.ini"
grep -v -x -e $'KeepLog=1\r' -e $'StopSignal=1\r' "$settings" | cmp "$work/expected.ini" - \
  || fail "settings file differs: $(od -c "$settings" | head -n 20)"

log "the runs' log files"
logs=("$folder/logs"/Velmor-*.log)
[[ ${#logs[@]} -eq 3 ]] || fail "a log file for each of the three runs: ${logs[*]}"
logged=$(grep -l -x $'say logged\r' "${logs[@]}") || fail "a log holds the echoed command"
[[ $(basename "$logged") =~ ^Velmor-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}(-[0-9]+)?\.log$ ]] || fail "log file name $logged"
[[ $(head -n 1 "$logged") == "Starting Velmor in $demo..."$'\r' ]] || fail "the log begins with the start line and CR LF"
grep -qx $'\\[Server\\] logged\r' "$logged" || fail "the log holds the server's answer"
grep -qx $'Saved.\r' "$logged" || fail "the log holds the server's save"
grep -qx $'Done.\r' "$logged" || fail "the log holds the stop lines"
# The exit's stop, by Ctrl+C, in the last run's log.
grep -l -x $'Velmor stopped (exit code 0).\r' "${logs[@]}" | wc -l | grep -qx 3 || fail "each run's log tells its stop"

log "operator session under Wine: 1 passed, 0 failed"
