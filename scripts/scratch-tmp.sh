#!/usr/bin/env bash
# Runs a command (a test or benchmark run) with TMPDIR set to a fresh folder of its own below the
# temporary folder, and checks that the command cleaned up after itself: whatever it left in that
# folder, and whatever is new in a watched folder (--watch DIR, for temporary folders that TMPDIR
# does not reach, such as a Wine prefix's), is listed and makes the run fail. The folder of its
# own goes in every case, also when the command fails, a test program is ended early (by a
# sanitizer, a timeout) or the run is interrupted; what is new in a watched folder goes too.
# --watch-only keeps TMPDIR as it is: for Wine programs of a running Wine session, since Wine
# finds its server below TMPDIR and would start another one for a new TMPDIR.
# Usage: scratch-tmp.sh [--watch DIR]... [--watch-only] [--] COMMAND [ARGUMENTS...]
set -uo pipefail

watched=()
own_tmpdir=true
while [[ $# -gt 0 ]]; do
  case $1 in
    --watch) watched+=("$2"); shift 2 ;;
    --watch-only) own_tmpdir=false; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[[ $# -gt 0 ]] || { echo "usage: $0 [--watch DIR]... [--watch-only] [--] COMMAND [ARGUMENTS...]" >&2; exit 2; }

scratch=$(mktemp -d -t velmor-run.XXXXXX) || exit 1
# Open to all as the temporary folder itself is, so that a test's child that gave up root can
# reach its folders.
chmod 1777 "$scratch"
before=$(mktemp -t velmor-run-watched.XXXXXX) || { rmdir "$scratch"; exit 1; }

# Entries of each watched folder, one "folder/name" a line, sorted.
list_watched() {
  local dir
  for dir in "${watched[@]}"; do
    [[ -d $dir ]] && find "$dir" -mindepth 1 -maxdepth 1
  done | LC_ALL=C sort
}

# Entries of the watched folders that the run added.
new_in_watched() {
  LC_ALL=C comm -13 "$before" <(list_watched)
}

remove() {
  # A test may leave a folder without permissions; open it up so that it can go.
  chmod -R u+rwx "$@" 2>/dev/null
  rm -rf "$@"
}

clean_up() {
  local entry
  while IFS= read -r entry; do
    [[ -n $entry ]] && remove "$entry"
  done < <(new_in_watched)
  remove "$scratch" "$before"
}
trap clean_up EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

list_watched >"$before"
if $own_tmpdir; then
  TMPDIR=$scratch "$@"
else
  "$@"
fi
status=$?

# Qt makes the user's runtime folder there when XDG_RUNTIME_DIR is not set, and Wine the folder
# of its server, which it leaves; they belong to the toolkits, not to a test, and go with the
# scratch folder.
left=$( (find "$scratch" -mindepth 1 -maxdepth 1 ! -name "runtime-$(id -un)" ! -name 'wine-??????';
  new_in_watched) | LC_ALL=C sort)
if [[ -n $left ]]; then
  echo "scratch-tmp.sh: the run left these behind in the temporary folder:" >&2
  sed 's/^/  /' <<<"$left" >&2
  [[ $status -ne 0 ]] || status=1
fi
exit "$status"
