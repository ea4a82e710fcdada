#!/usr/bin/env bash
# The demo server's console as an operator sees it: banner, answers, errors on standard
# error, CR LF lines accepted, "stop" saves and ends it, and the heartbeat ticks while it idles; on
# Linux SIGTERM and SIGINT save and end it too, unless "hang" came first.
# Usage: demo_server_console.sh [runner...] <server>; with a runner (Wine) the server is a Windows
# program, whose every line must end in CR LF.
set -euo pipefail
server=("$@")
work=$(mktemp -d)
background=
trap '[[ -z "$background" ]] || kill -KILL "$background" 2>/dev/null; rm -rf "$work"' EXIT
line_end=$'\n'
[[ $# -gt 1 ]] && line_end=$'\r\n'

# The lines as written, with the system's line end checked and taken off.
lines() {
  if [[ -s "$1" && "$(tail -c ${#line_end} "$1"; echo .)" != "$line_end."  ]] \
      || [[ "$line_end" == $'\r\n' && $(grep -c $'[^\r]$\|^$' "$1") -ne 0 ]]; then
    echo "$1: a line does not end in the system's line end" >&2
    return 1
  fi
  tr -d '\r' <"$1"
}

milliseconds() { echo $(( $(date +%s%N) / 1000000 )); }

# "stop" takes a moment to save, then ends the server with exit code 0 (pipefail checks it).
started=$(milliseconds)
printf 'help\r\nstatus\n\nsay  hello there \r\nSAY\nfly away\nstop\nstatus\n' \
  | "${server[@]}" --heartbeat=0 >"$work/raw-out" 2>"$work/raw-err"
took=$(( $(milliseconds) - started ))
[[ $took -ge 500 ]] || { echo "stop saved in $took ms, not in a moment" >&2; exit 1; }
lines "$work/raw-out" >"$work/out"
lines "$work/raw-err" >"$work/err"

cat >"$work/expected-out" <<'TEXT'
Velmor demo server 1.0
Loading world "demo"... done.
Server ready. Type "help" for a list of commands.
Commands:
  help          show this list
  status        show the server's state
  say <text>    announce <text> to all players
  stop          save the world and shut the server down
  quit <code>   end at once with exit code <code>, as a crash would
  hang          answer nothing and ignore stop, SIGTERM and Ctrl+C until killed
Status: running for 0 s, 0 players online, 1 commands handled.
[Server] hello there
Saving world "demo"...
Saved.
Server stopped.
TEXT
cat >"$work/expected-err" <<'TEXT'
Usage: say <text>
Unknown command "fly away". Type "help" for a list of commands.
TEXT
diff -u "$work/expected-out" "$work/out"
diff -u "$work/expected-err" "$work/err"
passed=1

# Left idle for a while, it reports on its own; closing its console ends it.
{ sleep 3; } | "${server[@]}" --heartbeat=1 >"$work/raw-idle"
lines "$work/raw-idle" >"$work/idle"
grep -q '^Heartbeat: running for [0-9]* s, 0 players online, 0 commands handled\.$' "$work/idle"
tail -n 1 "$work/idle" | grep -qx 'Console closed. Server stopped.'
passed=$((passed + 1))
# "quit" ends it at once with the exit code asked for; a code that is no byte is refused.
status=0
printf 'quit 256\nquit x\nquit 3\nsay not read\n' | "${server[@]}" --heartbeat=0 >"$work/raw-quit" 2>"$work/raw-quit-err" || status=$?
[[ $status -eq 3 ]] || { echo "quit 3 ended the server with $status" >&2; exit 1; }
lines "$work/raw-quit" | tail -n 1 | grep -qx 'Quitting with exit code 3.'
[[ $(lines "$work/raw-quit-err" | grep -cx 'Usage: quit <code>, a number from 0 to 255') -eq 2 ]]
passed=$((passed + 1))

# Signals are for Linux; the Windows console's events have a test of their own.
if [[ $# -gt 1 ]]; then
  echo "demo server console: $passed passed, 0 failed"
  exit 0
fi

wait_for_line() {
  for _ in $(seq 200); do
    grep -qxF -- "$2" "$1" && return 0
    sleep 0.05
  done
  echo "$1: no line \"$2\" in time" >&2
  return 1
}

# The server in the background, its input a FIFO held open on descriptor 3 and its output in
# $work/<name>.out; returns once it is ready, its signals watched.
start_background() {
  mkfifo "$work/$1.in"
  "${server[@]}" --heartbeat=0 <"$work/$1.in" >"$work/$1.out" 2>&1 &
  background=$!
  exec 3>"$work/$1.in"
  wait_for_line "$work/$1.out" 'Server ready. Type "help" for a list of commands.'
}

# SIGTERM and SIGINT save as "stop" does, and end it with exit code 0.
for signal in TERM INT; do
  start_background "$signal"
  kill -s "$signal" "$background"
  status=0
  wait "$background" || status=$?
  background=
  exec 3>&-
  [[ $status -eq 0 ]] || { echo "SIG$signal ended the server with $status" >&2; exit 1; }
  diff -u <(printf '%s\n' "SIG$signal received: stopping the server." 'Saving world "demo"...' 'Saved.' 'Server stopped.') \
    <(tail -n 4 "$work/$signal.out")
done
passed=$((passed + 1))

# After "hang" neither a signal, nor "stop", nor the end of its input ends it.
start_background hang
echo hang >&3
wait_for_line "$work/hang.out" 'Hanging: from now on the server answers nothing and ignores every request to stop.'
kill -s TERM "$background"
kill -s INT "$background"
printf 'stop\nstatus\n' >&3
exec 3>&-
# Longer than a save takes.
sleep 1.5
kill -0 "$background" 2>/dev/null || { echo "a hanging server ended" >&2; exit 1; }
[[ $(tail -n 1 "$work/hang.out") == Hanging:* ]] || { echo "a hanging server answered:" >&2; cat "$work/hang.out" >&2; exit 1; }
kill -KILL "$background"
wait "$background" 2>/dev/null || true
background=
passed=$((passed + 1))
echo "demo server console: $passed passed, 0 failed"
