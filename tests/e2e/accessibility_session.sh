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
  fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

fail() { echo "[e2e] FAILED: $*" >&2; exit 1; }

wait_for() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out waiting for: $what"
    sleep 0.2
  done
}

launcher=/usr/libexec/at-spi-bus-launcher
python=/usr/bin/python3
for tool in Xvfb dbus-daemon dbus-send "$launcher" "$python"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
done
"$python" -c 'import pyatspi' || fail "pyatspi is missing (scripts/setup.sh installs python3-pyatspi)"

log "installing into $prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
[[ -x "$build/tests/server/velmor_test_server" ]] || fail "the test server is not built"

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON

log "starting Xvfb, a session bus and the accessibility bus"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 30 "Xvfb to announce its display" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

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
