#!/usr/bin/env bash
# An operator's session with the installed VelmorWrapper, in Xvfb with openbox and a trayer tray:
# locate the demo server through the open-file dialog, start it, read the transcript through
# Edit > Copy and the clipboard, send "status" with Enter, hide the window into the tray and
# bring it back with a double click on the icon, stop the server with Yes, close the program,
# and compare the settings file byte for byte; then start it again, start the server without the
# dialog, and end the program with SIGTERM: the server must go and the settings stay. Every wait polls with a generous limit; the one
# fixed pause gives the server time to print while the window is hidden.
# Usage: operator_session.sh BUILD_DIR SCREENSHOT_PNG
set -euo pipefail

build=$(cd "$1" && pwd)
screenshot=$2
work=$(mktemp -d -t velmor-e2e.XXXXXX)
prefix="$work/velmorwrapper"
demo="$prefix/bin/velmor_demo_server"
settings="$prefix/bin/VelmorWrapper.ini"
transcript="$work/transcript"
pids=()

log() { printf '[e2e] %s\n' "$*"; }

cleanup() {
  local status=$?
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  if [[ $status -ne 0 ]]; then
    for f in "$work"/*.log; do
      [[ -s "$f" ]] && { echo "--- $(basename "$f")"; tail -n 40 "$f"; }
    done
    [[ -f "$transcript" ]] && { echo "--- last transcript"; cat "$transcript"; }
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

fail() { echo "[e2e] FAILED: $*" >&2; exit 1; }

# wait_for SECONDS WHAT COMMAND...: polls COMMAND until it succeeds.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $what"
    sleep 0.2
  done
}

for tool in Xvfb openbox trayer xdotool xclip xprop xwininfo import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done

log "installing into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
[[ -x "$prefix/bin/VelmorWrapper" && -x "$demo" ]] || fail "install did not put both programs into bin/"
[[ ! -e "$settings" ]] || fail "a fresh install has no settings file"

# A private home, so that nothing here reads or writes the real one.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER

log "starting Xvfb, openbox and the trayer tray"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 30 "Xvfb to announce its display" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 30 "openbox to manage the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
  --SetDockType true --transparent false >"$work/trayer.log" 2>&1 &
pids+=($!)
panel_window() { xdotool search --name '^panel$' 2>/dev/null | head -n 1; }
has_panel() { [[ -n "$(panel_window)" ]]; }
wait_for 30 "the tray's panel" has_panel
panel=$(panel_window)

log "starting the program"
# Under LeakSanitizer (the sanitizer build of CI): libdbus keeps a buffer of its failed session
# bus lookup to the end; that is the system library's, not ours.
echo 'leak:libdbus-1.so' >"$work/lsan.supp"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp" \
QT_QPA_PLATFORM=xcb "$prefix/bin/VelmorWrapper" >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

# The program's icon, embedded in the tray's panel.
tray_icon() { xwininfo -tree -id "$panel" 2>/dev/null | awk '/"VelmorWrapper"/ { print $1; exit }'; }
icon_in_tray() { [[ -n "$(tray_icon)" ]]; }
wait_for 30 "the program's icon in the tray" icon_in_tray
icon=$(printf '%d' "$(tray_icon)")

is_override_redirect() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }
main_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^VelmorWrapper$' 2>/dev/null); do
    [[ $w != "$icon" ]] && ! is_override_redirect "$w" && { echo "$w"; return; }
  done
}
has_main_window() { [[ -n "$(main_window)" ]]; }
wait_for 30 "the main window" has_main_window
window=$(main_window)
window_hex=$(printf '0x%x' "$window")

# Menus, completion lists and other popups of the program (its tray icon is no popup).
popups() {
  local w
  for w in $(xdotool search --onlyvisible --class VelmorWrapper 2>/dev/null); do
    [[ $w != "$icon" ]] && is_override_redirect "$w" && echo "$w"
  done
  return 0
}
no_popups() { [[ -z "$(popups)" ]]; }
has_popup() { [[ -n "$(popups)" ]]; }
window_named() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
no_window_named() { ! window_named "$1"; }

activate_main_window() {
  xdotool windowactivate --sync "$window" >/dev/null 2>&1 || true
  [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]
}

# menu_command MENU_KEY ITEM_KEY: opens a menu of the menu bar with Alt and its access key,
# then picks an item by its access key.
menu_command() {
  local attempt
  for attempt in 1 2 3 4 5; do
    wait_for 30 "the main window to be active" activate_main_window
    # A popup left over (a file name completion list) would take the keys: close it first.
    if has_popup; then
      xdotool key Escape
      sleep 0.3
      continue
    fi
    xdotool key "alt+$1"
    local deadline=$((SECONDS + 5))
    until has_popup || ((SECONDS >= deadline)); do sleep 0.1; done
    if has_popup; then
      xdotool key "$2"
      wait_for 30 "the menu to close" no_popups
      return 0
    fi
  done
  fail "menu alt+$1 did not open"
}

# copy_transcript_until WHAT GREP_ARGS...: Edit > Copy until the clipboard's transcript matches.
copy_transcript_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + 60))
  while :; do
    menu_command e c
    xclip -o -selection clipboard >"$transcript" 2>/dev/null || true
    grep -q "$@" "$transcript" && return 0
    ((SECONDS < deadline)) || fail "the transcript never showed $what"
    sleep 0.5
  done
}

# Sets X, Y (absolute, of the window's inside), WIDTH and HEIGHT of a window.
window_geometry() {
  local info
  info=$(xwininfo -id "$1")
  X=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  WIDTH=$(awk '/^ *Width:/ { print $2 }' <<<"$info")
  HEIGHT=$(awk '/^ *Height:/ { print $2 }' <<<"$info")
}

type_command() {
  xdotool type --delay 30 "$1"
  xdotool key Return
}

log "File > Start Server: no settings yet, so the open-file dialog asks for the server"
menu_command f s
wait_for 30 "the open-file dialog" window_named '^Locate Velmor Executable'
xdotool type --delay 30 "$demo"
xdotool key Return
# The first Return may only take the completion list's entry.
deadline=$((SECONDS + 30))
while window_named '^Locate Velmor Executable'; do
  ((SECONDS < deadline)) || fail "the open-file dialog did not take the path"
  sleep 1
  window_named '^Locate Velmor Executable' && xdotool key Return
done
[[ -f "$settings" ]] || fail "locating the server writes the settings file"

log "the server's banner reaches the view"
copy_transcript_until "the banner" -x 'Server ready. Type "help" for a list of commands.'
[[ $(head -n 1 "$transcript") == "Starting Velmor in $demo..." ]] || fail "the view starts with the start announcement"
grep -qx 'Velmor demo server 1.0' "$transcript" || fail "banner's first line"

log "sending \"status\" with Enter"
window_geometry "$window"
# A click into the command line at the bottom of the window, then the command.
xdotool mousemove --sync $((X + 60)) $((Y + HEIGHT - 12)) click 1
xdotool key ctrl+a
type_command status
copy_transcript_until "the status answer" '^Status: running for [0-9]* s, 0 players online, 0 commands handled\.$'
echo_line=$(grep -nx 'status' "$transcript" | head -n 1 | cut -d: -f1)
answer_line=$(grep -n '^Status: running for' "$transcript" | head -n 1 | cut -d: -f1)
[[ -n $echo_line && $echo_line -lt $answer_line ]] || fail "the command is echoed before its answer"

log "screenshot of the window with the running server"
activate_main_window || true
mkdir -p "$(dirname "$screenshot")"
import -frame -window "$window" -define png:exclude-chunk=date,time "$screenshot"

log "minimize: the window leaves the screen and the task list, the icon stays"
heartbeats_before=$(grep -c '^Heartbeat:' "$transcript" || true)
in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qw "$window_hex"; }
is_viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
hidden_in_tray() { ! is_viewable && ! in_client_list; }
xdotool windowminimize "$window"
wait_for 30 "the window to hide into the tray" hidden_in_tray
icon_in_tray || fail "the icon stays in the tray"
# Long enough for the server's heartbeat (every 5 s) to print while nobody sees the window.
sleep 6

log "double click on the tray icon brings the window back"
window_geometry "$icon"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 120 1
restored() {
  is_viewable && in_client_list && ! xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN \
    && [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]
}
wait_for 30 "the window to come back, active" restored
# No click first: the keys must land in the command line, which had the focus before.
type_command "say back from the tray"
copy_transcript_until "the line typed after the restore" -x '\[Server\] back from the tray'
heartbeats_after=$(grep -c '^Heartbeat:' "$transcript" || true)
((heartbeats_after > heartbeats_before)) || fail "output kept arriving while the window was hidden"

log "File > Stop Server, answered Yes"
menu_command f t
wait_for 30 "the confirmation" window_named '^Confirm'
xdotool key alt+y
wait_for 30 "the confirmation to close" no_window_named '^Confirm'
copy_transcript_until "the stop lines" -x 'Done.'
[[ $(tail -n 2 "$transcript" | head -n 1) == "Stopping Velmor in $demo..." ]] || fail "stop announcement"
no_server_left() {
  ! pgrep -f "^$demo" >/dev/null && [[ -z "$(ps -o pid= --ppid "$program")" ]]
}
wait_for 30 "no server process left" no_server_left

# expect_clean_end WHY: the program ends with exit code 0.
expect_clean_end() {
  program_gone() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 30 "the program to end" program_gone
  local exit_code=0
  wait "$program" || exit_code=$?
  [[ $exit_code -eq 0 ]] || fail "$1: the program ended with exit code $exit_code"
}

log "File > Exit closes the program"
menu_command f x
expect_clean_end "after File > Exit"

log "the settings file, byte for byte"
printf '[Window]\r\nFontName=Courier New\r\nFontSize=8\r\nFontStyle=[]\r\n\r\n[Server]\r\nExePath=%s\r\n\r\n' "$demo" \
  >"$work/expected.ini"
cmp "$work/expected.ini" "$settings" || fail "settings file differs: $(od -c "$settings" | head -n 20)"

log "restarted, the program finds the server without asking; a termination request ends it in order"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp" \
QT_QPA_PLATFORM=xcb "$prefix/bin/VelmorWrapper" >"$work/program2.log" 2>&1 &
program=$!
pids+=("$program")
wait_for 30 "the main window" has_main_window
window=$(main_window)
menu_command f s
copy_transcript_until "the banner of the second run" -x 'Server ready. Type "help" for a list of commands.'
no_window_named '^Locate Velmor Executable' || fail "the stored path is used without the dialog"
pgrep -f "^$demo" >/dev/null || fail "the server runs"
kill -TERM "$program"
expect_clean_end "after the termination request"
wait_for 30 "no server process left" no_server_left
cmp "$work/expected.ini" "$settings" || fail "settings file changed: $(od -c "$settings" | head -n 20)"

log "operator session: 1 passed, 0 failed"
