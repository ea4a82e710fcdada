#!/usr/bin/env bash
# One VelmorWrapper for each settings file, in Xvfb with openbox and a trayer tray: a copy started
# on the settings of a running one brings that one's window back from the tray, or in front of
# another window, and ends with exit code 0, with no window and no server of its own; a copy on
# another settings file runs beside it; a first copy killed outright leaves nothing that stops the
# next start. Every wait polls for what the operator could see.
# Usage: second_copy_session.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d -t velmor-e2e.XXXXXX)
# A copy of the demo server of this session's own, so that its processes are told from other tests'.
demo="$work/velmor_demo_server"
# shellcheck source=session_support.sh
source "$(dirname "$0")/session_support.sh"

require_tools Xvfb openbox trayer xdotool xprop xwininfo

# Two folders, each with the program and so with a settings file of its own; the first names the server.
one="$work/first folder"
two="$work/second folder"
mkdir -p "$one" "$two"
cp "$build/app/VelmorWrapper" "$one/"
cp "$build/app/VelmorWrapper" "$two/"
cp "$build/demo/velmor_demo_server" "$demo"
printf '[Server]\nExePath=%s\n' "$demo" >"$one/VelmorWrapper.ini"

use_private_home
start_desktop_with_tray

echo 'leak:libdbus-1.so' >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp" QT_QPA_PLATFORM=xcb

# start_copy FOLDER LOG: starts the program in FOLDER and makes it the program under test.
start_copy() {
  "$1/VelmorWrapper" >"$work/$2.log" 2>&1 &
  program=$!
  pids+=("$program")
  window_hex=""
  use_main_window
}

# later_copy LOG: a copy on the first folder's settings, which must end by itself, soon, with exit
# code 0.
later_copy() {
  local started=$SECONDS exit_code=0
  timeout 30 "$one/VelmorWrapper" >"$work/$1.log" 2>&1 || exit_code=$?
  [[ $exit_code -eq 0 ]] || fail "the later copy ended with exit code $exit_code"
  ((SECONDS - started < 15)) || fail "the later copy took $((SECONDS - started)) s"
}

first_servers() { pgrep -c -f "^$demo" || true; }
is_viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
in_client_list() { xprop -root _NET_CLIENT_LIST | grep -qw "$window_hex"; }
hidden_in_tray() { ! is_viewable && ! in_client_list; }
in_front() { is_viewable && in_client_list && main_window_active; }

log "the first copy starts its server, then hides in the tray"
start_copy "$one" first
first=$program first_window=$window first_window_hex=$window_hex
wait_for 60 "the program's icon in the tray" icon_in_tray
icon=$(printf '%d' "$(tray_icon)")
menu_command f s
wait_for 60 "the server to run" test "$(first_servers)" -eq 1
xdotool windowminimize "$window"
wait_for 60 "the window to hide into the tray" hidden_in_tray

log "a later copy on the same settings brings it back from the tray and ends"
later_copy later1
wait_for 60 "the first copy's window back from the tray, active" in_front
[[ $(first_servers) -eq 1 ]] || fail "one server, the first copy's: $(first_servers)"

log "a copy on another settings file runs beside it and takes the front"
start_copy "$two" beside
beside=$program
wait_for 60 "the other copy's window to be active" main_window_active
kill -0 "$first" || fail "the first copy still runs"

log "a later copy on the first settings brings the first copy in front of the other"
program=$first window=$first_window window_hex=$first_window_hex
later_copy later2
wait_for 60 "the first copy's window in front" in_front
kill -0 "$beside" || fail "the copy on the other settings still runs"

log "killed outright, the first copy leaves nothing that stops the next start"
kill -KILL "$first"
wait "$first" 2>/dev/null || true
start_copy "$one" after-kill
[[ -f "$one/VelmorWrapper.ini.lock" ]] || fail "the lock file stays beside the settings file"

for copy in "$program" "$beside"; do
  kill -TERM "$copy"
  exit_code=0
  wait "$copy" || exit_code=$?
  [[ $exit_code -eq 0 ]] || fail "a termination request ended a copy with exit code $exit_code"
done

log "second copy session: 1 passed, 0 failed"
