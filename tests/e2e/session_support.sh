# Shared by the end-to-end sessions: messages, polling waits, a private home, an X server of
# their own, the program's windows as the window manager shows them, and a clean-up that ends
# every process the session started. Source it after setting `work` (the session's scratch
# folder); add each started process to `pids`. A session may define show_more_on_failure to print
# more when it fails (called while its processes still run, so it can ask the X server), and
# stop_more to end what it started that `pids` cannot hold.
pids=()

log() { printf '[e2e] %s\n' "$*"; }

fail() { echo "[e2e] FAILED: $*" >&2; exit 1; }

cleanup() {
  local status=$?
  if [[ $status -ne 0 ]] && declare -F show_more_on_failure >/dev/null; then show_more_on_failure || true; fi
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
  done
  if declare -F stop_more >/dev/null; then stop_more; fi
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

# require_tools TOOL...: each must be on the PATH.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/setup.sh installs it)"
  done
}

# A private home, so that nothing here reads or writes the real one.
use_private_home() {
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER
}

# What the window manager shows of the program under test. Set `program` (its process id) first,
# and `window_hex` (its main window, as xprop writes ids) once it is known.

# The windows of the running program that the window manager manages, as it lists them (hex ids).
program_windows() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    [[ $(xprop -id "$w" _NET_WM_PID 2>/dev/null | awk '{ print $3 }') == "$program" ]] && echo "$w"
  done
  return 0
}
# A window's title as the window manager shows it.
title_of() { xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# The main window: the program's first managed window, before any dialog is open.
main_window() { program_windows | head -n 1; }
has_main_window() { [[ -n "$(main_window)" ]]; }
# Sets window_hex and window (decimal) to the program's main window once it shows, and checks
# that the window manager shows it titled "VelmorWrapper".
use_main_window() {
  wait_for 60 "the main window" has_main_window
  window_hex=$(main_window)
  window=$((window_hex))
  [[ $(title_of "$window_hex") == "VelmorWrapper" ]] || fail "the main window's title is \"$(title_of "$window_hex")\""
}
# window_titled TITLE: a window of the program besides the main window has exactly this title.
window_titled() {
  local w
  for w in $(program_windows); do
    [[ $w != "${window_hex:-}" && "$(title_of "$w")" == "$1" ]] && return 0
  done
  return 1
}
no_window_titled() { ! window_titled "$1"; }

# Menus need `window` (the main window's decimal id) and leave out `icon` (the tray icon's), if set.
is_override_redirect() { xwininfo -id "$1" 2>/dev/null | grep -q 'Override Redirect State: yes'; }
# Menus, completion lists and other popups of the program (its tray icon is no popup).
popups() {
  local w
  for w in $(xdotool search --onlyvisible --class VelmorWrapper 2>/dev/null); do
    [[ $w != "${icon:-}" ]] && is_override_redirect "$w" && echo "$w"
  done
  return 0
}
no_popups() { [[ -z "$(popups)" ]]; }
has_popup() { [[ -n "$(popups)" ]]; }
main_window_active() { [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]; }

# menu_command MENU_KEY ITEM_KEY: opens a menu of the menu bar with Alt and its access key,
# then picks an item by its access key. The window must be active already, as after any dialog.
menu_command() {
  wait_for 60 "the main window to be active" main_window_active
  xdotool key "alt+$1"
  wait_for 60 "the menu of alt+$1 to open" has_popup
  xdotool key "$2"
  wait_for 60 "the menu to close" no_popups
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

# Types a line where the keyboard focus is and presses Enter.
type_command() {
  xdotool type --delay 30 "$1"
  xdotool key Return
}

# copy_transcript_until WHAT GREP_ARGS...: Edit > Copy until the clipboard's transcript matches.
# Needs the session's menu_command and `transcript` (the file the clipboard's text goes to).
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

# check_first_status_answer SERVER_PATH: after "status" was the first line sent to the demo
# server, the transcript starts with the start announcement and the banner, the server answered
# "status" and nothing else, and the command is echoed before its answer.
check_first_status_answer() {
  copy_transcript_until "the status answer" '^Status: running for [0-9]* s, 0 players online, 0 commands handled\.$'
  [[ $(head -n 1 "$transcript") == "Starting Velmor in $1..." ]] || fail "the view starts with the start announcement"
  grep -qx 'Velmor demo server 1.0' "$transcript" || fail "banner's first line"
  ! grep -q 'Unknown command' "$transcript" \
    || fail "the server received another command: $(grep 'Unknown command' "$transcript")"
  local echo_line answer_line
  echo_line=$(grep -nx 'status' "$transcript" | head -n 1 | cut -d: -f1)
  answer_line=$(grep -n '^Status: running for' "$transcript" | head -n 1 | cut -d: -f1)
  [[ -n $echo_line && $echo_line -lt $answer_line ]] || fail "the command is echoed before its answer"
}

# wait_for_output_while_hidden PID: the server goes on printing while nobody sees the window (the
# demo server's heartbeat comes every 5 s).
server_output_bytes() { awk '/^wchar:/ { print $2 }' "/proc/$1/io"; }
server_printed_since() { (($(server_output_bytes "$1") > $2)); }
wait_for_output_while_hidden() {
  local from
  from=$(server_output_bytes "$1")
  wait_for 60 "the server to print while the window is hidden" server_printed_since "$1" "$from"
}

# double_click WINDOW: a double click in the middle of the window, as on a tray icon.
double_click() {
  window_geometry "$1"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click --repeat 2 --delay 120 1
}

# check_back_from_tray HEARTBEATS_BEFORE: once the window is back from the tray, a line typed at
# once (no click first) lands in the command line, which had the focus before, and the transcript
# holds the heartbeats the server printed while the window was hidden.
check_back_from_tray() {
  type_command "say back from the tray"
  copy_transcript_until "the line typed after the restore" -x '\[Server\] back from the tray'
  local heartbeats_after
  heartbeats_after=$(grep -c '^Heartbeat:' "$transcript" || true)
  ((heartbeats_after > $1)) || fail "output kept arriving while the window was hidden"
}

# Starts Xvfb on a free display and exports DISPLAY. Without -noreset the X server resets whenever
# its last client leaves, and drops a client still in its handshake with it: one of the session's
# probes (xprop and the like, each a client of its own) ending while the window manager or the
# program connected cost that connection ("could not connect to display") about one loaded run in
# five.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  wait_for 60 "Xvfb to announce its display" test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
}

# Starts Xvfb, openbox and a trayer tray at the bottom right, and sets `panel` to the tray's window.
start_desktop_with_tray() {
  start_xvfb
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  wait_for 60 "openbox to manage the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
  trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
    --SetDockType true --transparent false >"$work/trayer.log" 2>&1 &
  pids+=($!)
  wait_for 60 "the tray's panel" has_panel
  panel=$(panel_window)
}
panel_window() { xdotool search --name '^panel$' 2>/dev/null | head -n 1; }
has_panel() { [[ -n "$(panel_window)" ]]; }
# The program's icon, embedded in the tray's panel (hex id).
tray_icon() { xwininfo -tree -id "$panel" 2>/dev/null | awk '/"VelmorWrapper"/ { print $1; exit }'; }
icon_in_tray() { [[ -n "$(tray_icon)" ]]; }

# Restarting a server that ended by itself.
# restart_once SERVER_PATH: Options > Restart Server When It Ends is checked (and stored in the
# settings file), then "quit 3" ends the demo server by itself; the view tells it, waits, starts it
# again, and the new run takes a command. Needs the session's menu_command and `settings`.
restart_once() {
  menu_command o r
  restart_stored() { grep -qz $'ExePath=[^\r]*\r\nRestartOnEnd=1\r\n' "$settings"; }
  wait_for 60 "the checked item in the settings file" restart_stored
  type_command "quit 3"
  copy_transcript_until "the restart's banner" \
    -Pz '\nRestarting Velmor in 10 seconds\.\.\.\n(.*\n)*Server ready\. Type "help" for a list of commands\.\n'
  printf '%s\n' "Quitting with exit code 3." "Velmor ended by itself (exit code 3)." \
    "Restarting Velmor in 10 seconds..." "Starting Velmor in $1..." "Velmor demo server 1.0" >"$work/restart lines"
  grep -x -A 4 -F 'Quitting with exit code 3.' "$transcript" | cmp -s - "$work/restart lines" \
    || fail "the restart's lines: $(grep -x -A 4 -F 'Quitting with exit code 3.' "$transcript")"
  type_command "say after the restart"
  copy_transcript_until "the restarted server's answer" -x '\[Server\] after the restart'
}
