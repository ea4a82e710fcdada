#!/usr/bin/env bash
# The 64-bit installer on 32-bit Windows (32-bit Wine, a fresh 32-bit prefix): it refuses to run,
# silently with /S and exit code 2, otherwise with a box that names the 32-bit installer (its text
# read from Wine's trace of message boxes, since no display shows it here), and installs nothing,
# neither files nor a registration.
# Usage: refused_on_32bit.sh WIN64_INSTALLER VERSION
set -euo pipefail

installer=$1 version=$2
wine=/usr/lib/wine/wine
work=$(mktemp -d -t velmor-package-refused.XXXXXX)
# shellcheck source=../e2e/session_support.sh
source "$(dirname "$0")/../e2e/session_support.sh"
# shellcheck source=../../scripts/wine-session.sh
source "$(dirname "$0")/../../scripts/wine-session.sh"
stop_more() { wine_session_end; }

[[ -x $wine ]] || fail "32-bit Wine is missing (scripts/setup.sh windows installs it)"
use_private_home
unset DISPLAY
WINE_SESSION_LOADER=$wine wine_session_start "$work/prefix" null >"$work/wine-session.log" 2>&1

log "the 64-bit installer, run with /S on 32-bit Windows"
status=0
"$wine" "$installer" /S </dev/null >"$work/install.log" 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "the installer ended with exit code $status"

log "the 64-bit installer, started by the operator on 32-bit Windows: its box"
WINEDEBUG=-all,+msgbox "$wine" "$installer" </dev/null >/dev/null 2>"$work/box.log" &
box_installer=$!
pids+=("$box_installer")
message="This is the 64-bit VelmorWrapper, and this Windows is 32-bit.\r\n\r\nPlease use the 32-bit installer, VelmorWrapper-$version-win32-setup.exe."
wait_for 60 "the installer's box" grep -qF "MSGBOX_OnInit L\"$message\"" "$work/box.log"
kill "$box_installer"
wait "$box_installer" || true

log "nothing installed"
programs=$("$wine" cmd.exe /c echo '%LOCALAPPDATA%\Programs' </dev/null | tr -d '\r')
[[ ! -e "$("$wine" winepath.exe -u "$programs\\VelmorWrapper" </dev/null | tr -d '\r')" ]] || fail "files were installed"
! "$wine" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmorWrapper' </dev/null >/dev/null 2>&1 \
  || fail "an uninstall registration was written"
log "64-bit installer on 32-bit Windows: 1 passed, 0 failed"
