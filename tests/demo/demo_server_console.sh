#!/usr/bin/env bash
# The demo server's console as an operator sees it: banner, answers, errors on standard
# error, CR LF lines accepted, "stop" ends it, and the heartbeat ticks while it idles.
set -euo pipefail
server=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'help\r\nstatus\n\nsay  hello there \r\nSAY\nfly away\nstop\nstatus\n' \
  | "$server" --heartbeat=0 >"$work/out" 2>"$work/err"

cat >"$work/expected-out" <<'TEXT'
Velmor demo server 1.0
Loading world "demo"... done.
Server ready. Type "help" for a list of commands.
Commands:
  help          show this list
  status        show the server's state
  say <text>    announce <text> to all players
  stop          shut the server down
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
{ sleep 3; } | "$server" --heartbeat=1 >"$work/idle"
grep -q '^Heartbeat: running for [0-9]* s, 0 players online, 0 commands handled\.$' "$work/idle"
tail -n 1 "$work/idle" | grep -qx 'Console closed. Server stopped.'
echo "demo server console: 2 passed, 0 failed"
