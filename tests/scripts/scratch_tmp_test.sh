#!/usr/bin/env bash
# scripts/scratch-tmp.sh, which the test and benchmark runs go through: a clean run passes; what a
# run leaves in its folder, or adds to a watched folder, is listed, fails the run and is removed,
# while what the watched folder held before stays; the folder goes also when the run fails or is
# ended by a signal.
# Usage: scratch_tmp_test.sh <scratch-tmp.sh>
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
# The script makes its folders here, so that the test sees all of them.
export TMPDIR=$work/tmp
mkdir "$TMPDIR"

fail() { echo "FAILED: $*" >&2; exit 1; }

# expect STATUS TEXT COMMAND...: runs the script with COMMAND; its status must be STATUS, its
# standard error must hold TEXT (none when empty), and nothing of it may stay in TMPDIR.
expect() {
  local want=$1 text=$2 status=0
  shift 2
  "$script" "$@" 2>"$work/stderr" || status=$?
  [[ $status -eq $want ]] || fail "status $status, not $want, for: $* ($(cat "$work/stderr"))"
  if [[ -n $text ]]; then
    grep -qF -- "$text" "$work/stderr" || fail "no \"$text\" on standard error for: $*"
  else
    [[ ! -s "$work/stderr" ]] || fail "unexpected output for: $*: $(cat "$work/stderr")"
  fi
  [[ -z $(ls -A "$TMPDIR") ]] || fail "left in TMPDIR after: $*: $(ls -A "$TMPDIR")"
}

# A clean run, and the run's own folder as TMPDIR.
expect 0 "" bash -c '[[ $TMPDIR == "$1"/velmor-run.* && -d $TMPDIR ]]' _ "$TMPDIR"
# Leftovers fail the run and go, a folder without permissions too; a failed run keeps its status.
expect 1 "/left" bash -c 'mkdir -p "$TMPDIR/left/inner"; chmod 000 "$TMPDIR/left"'
expect 3 "/file" bash -c 'touch "$TMPDIR/file"; exit 3'
# The toolkits' own folders are no test's leftovers.
expect 0 "" bash -c 'mkdir "$TMPDIR/runtime-$(id -un)" "$TMPDIR/wine-AbC123"'

# A watched folder: only what the run added is reported and removed; TMPDIR stays as it was.
watched=$work/watched
mkdir "$watched"
touch "$watched/old"
expect 1 "$watched/new" --watch "$watched" --watch-only \
  bash -c 'mkdir "$1/new"; [[ $TMPDIR == "$2" ]]' _ "$watched" "$TMPDIR"
[[ $(ls -A "$watched") == old ]] || fail "the watched folder holds: $(ls -A "$watched")"

# A run ended by a signal to its process group, as an interrupt or ctest's timeout sends it.
setsid "$script" bash -c 'touch "$TMPDIR/file"; sleep 60' 2>/dev/null &
run=$!
for ((i = 0; i < 100; i++)); do
  compgen -G "$TMPDIR/velmor-run.*/file" >/dev/null && break
  sleep 0.1
done
compgen -G "$TMPDIR/velmor-run.*/file" >/dev/null || fail "the interrupted run never started"
kill -TERM -- "-$run"
status=0
wait "$run" || status=$?
[[ $status -eq 143 ]] || fail "an interrupted run ended with status $status"
[[ -z $(ls -A "$TMPDIR") ]] || fail "left in TMPDIR after an interrupted run: $(ls -A "$TMPDIR")"
echo "scratch-tmp.sh: all cases passed"
