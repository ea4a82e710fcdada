#!/usr/bin/env bash
# The demo server's console as an operator sees it: banner, answers, errors on standard
# error, CR LF lines accepted, "stop" ends it, and the heartbeat ticks while it idles.
# Usage: demo_server_console.sh [runner...] <server>; with a runner (Wine) the server is a Windows
# program, whose every line must end in CR LF.
set -euo pipefail
server=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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

printf 'help\r\nstatus\n\nsay  hello there \r\nSAY\nfly away\nstop\nstatus\n' \
  | "${server[@]}" --heartbeat=0 >"$work/raw-out" 2>"$work/raw-err"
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
  stop          shut the server down
  quit <code>   end at once with exit code <code>, as a crash would
Status: running for 0 s, 0 players online, 1 commands handled.
[Server] hello there
Saving world "demo"... done.
Server stopped.
TEXT
cat >"$work/expected-err" <<'TEXT'
Usage: say <text>
Unknown command "fly away". Type "help" for a list of commands.
TEXT
diff -u "$work/expected-out" "$work/out"
diff -u "$work/expected-err" "$work/err"

# Left idle for a while, it reports on its own; closing its console ends it.
{ sleep 3; } | "${server[@]}" --heartbeat=1 >"$work/raw-idle"
lines "$work/raw-idle" >"$work/idle"
grep -q '^Heartbeat: running for [0-9]* s, 0 players online, 0 commands handled\.$' "$work/idle"
tail -n 1 "$work/idle" | grep -qx 'Console closed. Server stopped.'
# "quit" ends it at once with the exit code asked for; a code that is no byte is refused.
status=0
printf 'quit 256\nquit x\nquit 3\nsay not read\n' | "${server[@]}" --heartbeat=0 >"$work/raw-quit" 2>"$work/raw-quit-err" || status=$?
[[ $status -eq 3 ]] || { echo "quit 3 ended the server with $status" >&2; exit 1; }
lines "$work/raw-quit" | tail -n 1 | grep -qx 'Quitting with exit code 3.'
[[ $(lines "$work/raw-quit-err" | grep -cx 'Usage: quit <code>, a number from 0 to 255') -eq 2 ]]
echo "demo server console: 3 passed, 0 failed"
