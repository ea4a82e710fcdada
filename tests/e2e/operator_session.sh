#!/usr/bin/env bash
# An operator's session with VelmorWrapper installed by `make install` into a folder whose name
# has a blank, in Xvfb with openbox and a trayer tray: locate the demo server through the
# open-file dialog (a path the settings file cannot hold is refused first), type "status" at once
# and read the transcript through Edit > Copy and the clipboard, open the About box, hide the
# window into the tray and bring it back with a double click on the icon, recall a command with
# Up and send it again, check Options > Restart Server When It Ends and let the server end by itself
# once (it starts again after 10 seconds), stop the server with Yes, close the program, compare the settings
# file byte for byte; then start it again, start the server without the dialog, and end the
# program with SIGTERM after setting the stop line "stop" in Options > Server Options...: the
# server saves its world ("Saved." in the run's log before "Done."), and the settings stay. Titles are checked whole, as
# the window manager shows them. Every wait polls for something the operator could see, with a
# generous limit; none waits for a fixed time.
# Usage: operator_session.sh BUILD_DIR SCREENSHOT_PNG
set -euo pipefail

build=$(cd "$1" && pwd)
screenshot=$2
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d -t velmor-e2e.XXXXXX)
prefix="$work/Velmor Wrapper"
demo="$prefix/bin/velmor_demo_server"
settings="$prefix/bin/VelmorWrapper.ini"
transcript="$work/transcript"
# shellcheck source=session_support.sh
source "$(dirname "$0")/session_support.sh"
show_more_on_failure() {
  if [[ -n "${program:-}" ]]; then
    echo "--- the program's windows, as the window manager names them"
    local w
    for w in $(program_windows); do echo "$w \"$(title_of "$w")\""; done
  fi
  if [[ -f "$transcript" ]]; then echo "--- last transcript"; cat "$transcript"; fi
}

require_tools make Xvfb openbox trayer xdotool xclip xprop xwininfo import

log "make install into $prefix"
# As the operator installs, but from the build at hand: -o build keeps make from building again.
make -C "$source_dir" --no-print-directory -o build install BUILD="$build" PREFIX="$prefix" >"$work/install.log" 2>&1 \
  || fail "make install into a folder whose name has a blank"
[[ -x "$prefix/bin/VelmorWrapper" && -x "$demo" ]] || fail "install did not put both programs into bin/"
[[ ! -e "$settings" ]] || fail "a fresh install has no settings file"

use_private_home

log "starting Xvfb, openbox and the trayer tray"
start_desktop_with_tray

log "starting the program"
# Under LeakSanitizer (the sanitizer build of CI): libdbus keeps a buffer of its failed session
# bus lookup to the end; that is the system library's, not ours.
echo 'leak:libdbus-1.so' >"$work/lsan.supp"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp" \
QT_QPA_PLATFORM=xcb "$prefix/bin/VelmorWrapper" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

wait_for 60 "the program's icon in the tray" icon_in_tray
icon=$(printf '%d' "$(tray_icon)")

use_main_window

log "File > Start Server: no settings yet, so the open-file dialog asks for the server"
menu_command f s
wait_for 60 "the open-file dialog" window_titled "Locate Velmor Executable"
# A path the settings file would not give back (it ends in a blank) is refused, and asked again.
cp "$demo" "$demo "
xdotool type --delay 30 "$demo "
xdotool key Return
wait_for 60 "the error box" window_titled "VelmorWrapper"
xdotool key Return
wait_for 60 "the error box to close" no_window_titled "VelmorWrapper"
wait_for 60 "the open-file dialog again" window_titled "Locate Velmor Executable"
[[ ! -f "$settings" ]] || fail "the refused path is not stored"
xdotool key ctrl+a
xdotool type --delay 30 "$demo"
xdotool key Return
wait_for 60 "the open-file dialog to close" no_window_titled "Locate Velmor Executable"
# The file is written, and flushed to disk, after the dialog has gone from the screen.
wait_for 60 "locating the server to write the settings file" test -f "$settings"

log "sending \"status\" with Enter, at once: the keys go to the command line"
wait_for 60 "the main window to be active again" main_window_active
type_command status
check_first_status_answer "$demo"

log "Help > About, closed with Enter"
menu_command h a
wait_for 60 "the About box" window_titled "About"
xdotool key Return
wait_for 60 "the About box to close" no_window_titled "About"

log "screenshot of the window with the running server"
wait_for 60 "the main window to be active" main_window_active
mkdir -p "$(dirname "$screenshot")"
import -frame -window "$window" -define png:exclude-chunk=date,time "$screenshot"

log "minimize: the window leaves the screen and the task list, the icon stays"
heartbeats_before=$(grep -c '^Heartbeat:' "$transcript" || true)
in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qw "$window_hex"; }
is_viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
hidden_in_tray() { ! is_viewable && ! in_client_list; }
xdotool windowminimize "$window"
wait_for 60 "the window to hide into the tray" hidden_in_tray
icon_in_tray || fail "the icon stays in the tray"
server=$(ps -o pid= --ppid "$program" | head -n 1 | tr -d ' ')
[[ -n $server ]] || fail "the server runs"
wait_for_output_while_hidden "$server"

log "double click on the tray icon brings the window back"
double_click "$icon"
restored() {
  is_viewable && in_client_list && ! xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN \
    && [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]
}
wait_for 60 "the window to come back, active" restored
check_back_from_tray "$heartbeats_before"

log "two commands, then Up Up recalls the first and Enter sends it again"
type_command "say first"
type_command "say second"
copy_transcript_until "the answer to the second command" -x '\[Server\] second'
xdotool key Up Up Return
# After the second answer: the recalled line's echo, then its answer (heartbeats may come between).
copy_transcript_until "the recalled command, echoed and answered" \
  -Pz '\n\[Server\] second\n(.*\n)*say first\n(.*\n)*\[Server\] first\n'

log "Options > Restart Server When It Ends: a server that ends by itself starts again"
restart_once "$demo"

log "File > Stop Server, answered Yes"
menu_command f t
wait_for 60 "the confirmation" window_titled "Confirm"
xdotool key alt+y
wait_for 60 "the confirmation to close" no_window_titled "Confirm"
copy_transcript_until "the stop lines" -x 'Done.'
# Output read before the stop may still follow "Done.", so the announcement is looked for just above it.
[[ $(grep -x -B 1 -m 1 'Done.' "$transcript" | head -n 1) == "Stopping Velmor in $demo..." ]] || fail "stop announcement"
no_server_left() {
  ! pgrep -f "^$demo" >/dev/null && [[ -z "$(ps -o pid= --ppid "$program")" ]]
}
wait_for 60 "no server process left" no_server_left

# expect_clean_end WHY: the program ends with exit code 0.
expect_clean_end() {
  program_gone() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 60 "the program to end" program_gone
  local exit_code=0
  wait "$program" || exit_code=$?
  [[ $exit_code -eq 0 ]] || fail "$1: the program ended with exit code $exit_code"
}

log "File > Exit closes the program"
menu_command f x
expect_clean_end "after File > Exit"

log "the settings file, byte for byte"
printf '[Window]\r\nFontName=Courier New\r\nFontSize=8\r\nFontStyle=[]\r\n\r\n[Server]\r\nExePath=%s\r\nRestartOnEnd=1\r\n\r\n' "$demo" \
  >"$work/expected.ini"
cmp "$work/expected.ini" "$settings" || fail "settings file differs: $(od -c "$settings" | head -n 20)"

log "restarted, the program finds the server without asking; a termination request ends it in order"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp" \
QT_QPA_PLATFORM=xcb "$prefix/bin/VelmorWrapper" >"$work/program2.log" 2>&1 &
program=$!
pids+=("$program")
# The new run's icon is a new window, which must not pass for a popup of the program.
wait_for 60 "the program's icon in the tray" icon_in_tray
icon=$(printf '%d' "$(tray_icon)")
window_hex=""
use_main_window
log "Options > Keep a Log File, then File > Start Server: the run's log is written beside the settings"
menu_command o k
wait_for 60 "the item to be stored" grep -qx $'KeepLog=1\r' "$settings"
menu_command f s
copy_transcript_until "the banner of the second run" -x 'Server ready. Type "help" for a list of commands.'
no_window_titled "Locate Velmor Executable" || fail "the stored path is used without the dialog"
pgrep -f "^$demo" >/dev/null || fail "the server runs"
type_command "say logged"
copy_transcript_until "the answer to the logged command" -x '\[Server\] logged'

log "Options > Server Options...: the stop sends \"stop\" and waits; OK with Enter in the wait's field"
menu_command o o
wait_for 60 "the server options dialog" window_titled "Server Options"
xdotool type --delay 30 "stop"
xdotool key Tab Tab Return
wait_for 60 "the dialog to close" no_window_titled "Server Options"
wait_for 60 "the stop line to be stored" grep -qx $'StopCommand=stop\r' "$settings"

log "a termination request runs that stop: the server saves its world before the program ends"
kill -TERM "$program"
expect_clean_end "after the termination request"
wait_for 60 "no server process left" no_server_left
grep -v -x -e $'KeepLog=1\r' -e $'StopCommand=stop\r' "$settings" | cmp "$work/expected.ini" - \
  || fail "settings file changed beyond the items: $(od -c "$settings" | head -n 20)"
logs=("$prefix/bin/logs"/Velmor-*.log)
[[ ${#logs[@]} -eq 1 && -f ${logs[0]} ]] || fail "one log file in bin/logs: ${logs[*]}"
[[ $(basename "${logs[0]}") =~ ^Velmor-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\.log$ ]] || fail "log file name ${logs[0]}"
[[ $(head -n 1 "${logs[0]}") == "Starting Velmor in $demo..." ]] || fail "the log begins with the start line"
grep -qx 'say logged' "${logs[0]}" || fail "the log holds the echoed command"
grep -qx '\[Server\] logged' "${logs[0]}" || fail "the log holds the server's answer"
# Everything the window showed until the copy is in the log, in the same order.
cmp -n "$(stat -c %s "$transcript")" "$transcript" "${logs[0]}" || fail "the log holds what the console showed"
# The stop as the log tells it: the line sent, the server's save, its end, then "Done.".
grep -A 20 -x "Stopping Velmor in $demo..." "${logs[0]}" >"$work/stop.log" || fail "the log holds the stop"
grep -Pzq '(?s)\nstop\n.*\nSaved\.\n.*Velmor stopped \(exit code 0\)\.\nDone\.\n$' <(printf '\n'; cat "$work/stop.log") \
  || fail "the server's \"Saved.\" before \"Done.\": $(cat "$work/stop.log")"

log "operator session: 1 passed, 0 failed"
