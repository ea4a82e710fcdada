#!/usr/bin/env bash
# The installed VelmorWrapper read by a screen reader's means: in Xvfb with its own session bus
# and accessibility bus, an AT-SPI client (accessibility_client.py) finds the window, starts the
# demo server, sends a command through the entry named "Command" and reads the console's last
# line back; then, on a server that floods the console, it checks that output is told a few times a
# second at most. Every wait polls with a generous limit.
# Usage: accessibility_session.sh BUILD_DIR
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d -t velmor-a11y.XXXXXX)
prefix="$work/velmorwrapper"
# shellcheck source=session_support.sh
source "$here/session_support.sh"

launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
require_tools Xvfb dbus-daemon dbus-send "$launcher" "$python"
"$python" -c 'import pyatspi' || fail "pyatspi is missing (scripts/setup.sh installs python3-pyatspi)"

log "installing into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
[[ -x "$build/tests/server/velmor_test_server" ]] || fail "the test server is not built"

use_private_home
unset QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON

log "starting Xvfb, a session bus and the accessibility bus"
start_xvfb

dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >"$work/dbus.log" 2>&1 &
pids+=($!)
wait_for 30 "the session bus to announce its address" test -s "$work/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

"$launcher" --launch-immediately >"$work/at-spi.log" 2>&1 &
pids+=($!)
# What a screen reader does when it starts: tell every program that assistive technology listens.
enable_accessibility() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null 2>&1
}
wait_for 30 "the accessibility bus" enable_accessibility

# run_program CLIENT_MODE SERVER: runs the program on SERVER with the client in CLIENT_MODE, then
# ends the program, which takes the server with it.
run_program() {
  local mode=$1 server=$2
  printf '[Server]\r\nExePath=%s\r\n\r\n' "$server" >"$prefix/bin/VelmorWrapper.ini"
  log "starting the program on $(basename "$server"); the client: $mode"
  QT_QPA_PLATFORM=xcb "$prefix/bin/VelmorWrapper" >"$work/program-$mode.log" 2>&1 &
  program=$!
  pids+=("$program")
  "$python" "$here/accessibility_client.py" "$mode" "$program" || fail "the screen reader's $mode"
  kill -TERM "$program"
  program_gone() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 30 "the program to end" program_gone
  no_server_left() { ! pgrep -f "^$server" >/dev/null; }
  wait_for 30 "no server process left" no_server_left
}

run_program session "$prefix/bin/velmor_demo_server"
# 100 MB of lines as fast as the view takes them, then a last line.
export VELMOR_TEST_SCRIPT='lines:100000000;out:flood over'
run_program flood "$build/tests/server/velmor_test_server"

log "accessibility session: 1 passed, 0 failed"
