#!/usr/bin/env bash
# The Debian package as a user meets it. Builds it with CPack from the build at hand, checks what
# it holds and runs the validators (desktop-file-validate, appstreamcli, lintian), then starts the
# program from the package in Xvfb with openbox: locate the demo server through the open-file
# dialog, send "status", exit, and find the settings file under $XDG_CONFIG_HOME, nothing beside
# the program.
#   unpacked: the package unpacked with dpkg -x into a scratch root, its bin folder read-only and
#     the program run as an ordinary user (nobody, when the test runs as root); changes nothing
#     outside the scratch folder.
#   installed: apt-get install of the .deb into this machine, the program run from /usr/bin as the
#     test's own user (root in CI: /usr never takes the file), then apt-get remove, after which
#     nothing the package installed is left. Runs only with VELMOR_PACKAGE_INSTALL=1.
# Usage: package_session.sh BUILD_DIR unpacked|installed
set -euo pipefail

build=$(cd "$1" && pwd)
mode=$2
skipped=77
if [[ $mode == installed && ${VELMOR_PACKAGE_INSTALL:-} != 1 ]]; then
  echo "[package] skipped: installs into this machine only with VELMOR_PACKAGE_INSTALL=1 (CI sets it)"
  exit "$skipped"
fi
work=$(mktemp -d -t velmor-package.XXXXXX)
# shellcheck source=../e2e/session_support.sh
source "$(dirname "$0")/../e2e/session_support.sh"
installed_here=""
stop_more() {
  # The read-only bin folder of the unpacked package, so that the clean-up can empty it.
  chmod -R u+w "$work" 2>/dev/null || true
  if [[ -n $installed_here ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y -q velmorwrapper >"$work/remove-on-failure.log" 2>&1 || true
  fi
}

require_tools cpack dpkg-deb desktop-file-validate appstreamcli lintian Xvfb openbox xdotool xclip xprop xwininfo file

log "cpack: the package"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
(cd "$build" && cpack -B "$work/package") >"$work/cpack.log" 2>&1 || fail "cpack"
deb="$work/package/velmorwrapper_${version}_amd64.deb"
[[ -f $deb ]] || fail "no $(basename "$deb"): $(ls "$work/package")"
rm -rf "$work/package/_CPack_Packages"

log "what the package holds"
dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | sed 's|/$||' >"$work/contents"
expected_files=(
  /usr/bin/VelmorWrapper
  /usr/lib/velmorwrapper/velmor_demo_server
  /usr/share/applications/org.velmor.VelmorWrapper.desktop
  /usr/share/metainfo/org.velmor.VelmorWrapper.metainfo.xml
  /usr/share/icons/hicolor/scalable/apps/velmorwrapper.svg
  /usr/share/doc/velmorwrapper/copyright
  /usr/share/doc/velmorwrapper/changelog.gz
  /usr/share/man/man1/VelmorWrapper.1.gz
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected_files+=("/usr/share/icons/hicolor/${size}x${size}/apps/velmorwrapper.png"); done
for f in "${expected_files[@]}"; do grep -qxF "$f" "$work/contents" || fail "the package lacks $f"; done
! grep -v '^/usr' "$work/contents" | grep -q . || fail "files outside /usr: $(grep -v '^/usr' "$work/contents")"
! grep -q 'velmor_demo_server' <(grep '^/usr/bin' "$work/contents") || fail "the demo server is on the PATH"
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || fail "dependencies not computed from the libraries: $depends"

log "validators"
root="$work/root"
dpkg-deb -x "$deb" "$root"
desktop_entry="$root/usr/share/applications/org.velmor.VelmorWrapper.desktop"
# Hints and warnings count too: the entry is ours to keep clean.
desktop-file-validate "$desktop_entry" >"$work/desktop-file-validate.log" 2>&1 \
  || fail "desktop-file-validate: $(cat "$work/desktop-file-validate.log")"
[[ ! -s "$work/desktop-file-validate.log" ]] || fail "desktop-file-validate: $(cat "$work/desktop-file-validate.log")"
grep -qx 'Exec="/usr/bin/VelmorWrapper"' "$desktop_entry" || fail "the entry starts $(grep ^Exec= "$desktop_entry")"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.velmor.VelmorWrapper.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || fail "appstreamcli validate: $(cat "$work/appstream.log")"
for element in summary description screenshot release content_rating launchable; do
  grep -q "<$element[ >/]" "$root/usr/share/metainfo/org.velmor.VelmorWrapper.metainfo.xml" \
    || fail "the metainfo has no <$element>"
done
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" \
  "$root/usr/share/metainfo/org.velmor.VelmorWrapper.metainfo.xml" || fail "the metainfo's release is not $version"
# Errors and warnings fail; what remains is at the information level and below.
# Lintian leaves a scratch file of its own in the temporary folder now and then: it gets one
# inside ours.
mkdir "$work/lintian-tmp"
TMPDIR="$work/lintian-tmp" lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 \
  || fail "lintian: $(cat "$work/lintian.log")"
for size in "${sizes[@]}"; do
  file "$root/usr/share/icons/hicolor/${size}x${size}/apps/velmorwrapper.png" | grep -q ": PNG image data, $size x $size," \
    || fail "the ${size}x${size} icon is $(file -b "$root/usr/share/icons/hicolor/${size}x${size}/apps/velmorwrapper.png")"
done
zcat "$root/usr/share/doc/velmorwrapper/changelog.gz" | head -n 1 | grep -q "^velmorwrapper ($version) " \
  || fail "the changelog's latest entry is not $version"

# The program under test, the demo server it is to find, and who runs it.
as_user=()
if [[ $mode == unpacked ]]; then
  program_file="$root/usr/bin/VelmorWrapper" demo="$root/usr/lib/velmorwrapper/velmor_demo_server"
  # Like /usr/bin for a user: a folder the program may not write.
  chmod 555 "$root/usr/bin"
  chmod 755 "$work"
  [[ $(id -u) -eq 0 ]] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
else
  log "apt-get install ./$(basename "$deb")"
  status=$(dpkg-query -W -f='${Status}' velmorwrapper 2>/dev/null || true)
  [[ $status != *" installed" ]] || fail "velmorwrapper is installed already: this test installs and removes it"
  installed_here=yes
  (cd "$work/package" && DEBIAN_FRONTEND=noninteractive apt-get install -y -q "./$(basename "$deb")") \
    >"$work/install.log" 2>&1 || fail "apt-get install"
  dpkg -L velmorwrapper >"$work/installed-paths"
  program_file=/usr/bin/VelmorWrapper demo=/usr/lib/velmorwrapper/velmor_demo_server
fi

use_private_home
if [[ ${#as_user[@]} -gt 0 ]]; then
  chown -R nobody:nogroup "$HOME" "$XDG_RUNTIME_DIR"
fi
settings="$XDG_CONFIG_HOME/VelmorWrapper/VelmorWrapper.ini"

log "starting Xvfb and openbox"
start_xvfb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 60 "openbox to manage the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

log "starting $program_file${as_user:+ as nobody}"
QT_QPA_PLATFORM=xcb "${as_user[@]}" "$program_file" >"$work/program.log" 2>&1 &
# session_support.sh finds the program's windows by its process id.
program=$!
pids+=("$program")

use_main_window

log "File > Start Server: the open-file dialog asks for the demo server"
menu_command f s
wait_for 60 "the open-file dialog" window_titled "Locate Velmor Executable"
xdotool type --delay 30 "$demo"
xdotool key Return
wait_for 60 "the open-file dialog to close" no_window_titled "Locate Velmor Executable"
wait_for 60 "the settings file under \$XDG_CONFIG_HOME" test -f "$settings"

log "sending \"status\""
transcript="$work/transcript"
wait_for 60 "the main window to be active again" main_window_active
type_command status
check_first_status_answer "$demo"

log "File > Exit, answered Yes"
menu_command f x
wait_for 60 "the question" window_titled "Confirm"
xdotool key alt+y
program_gone() { ! kill -0 "$program" 2>/dev/null; }
wait_for 60 "the program to end" program_gone
exit_code=0
wait "$program" || exit_code=$?
[[ $exit_code -eq 0 ]] || fail "the program ended with exit code $exit_code"

log "the settings file under \$XDG_CONFIG_HOME, nothing beside the program"
printf '[Window]\r\nFontName=Courier New\r\nFontSize=8\r\nFontStyle=[]\r\n\r\n[Server]\r\nExePath=%s\r\n\r\n' "$demo" \
  >"$work/expected.ini"
cmp "$work/expected.ini" "$settings" || fail "settings file differs: $(od -c "$settings" | head -n 20)"
[[ ! -e "$(dirname "$program_file")/VelmorWrapper.ini" ]] || fail "a settings file beside the program"
[[ $(stat -c %a "$XDG_CONFIG_HOME/VelmorWrapper") == 700 ]] || fail "the settings folder is open to others"

if [[ $mode == installed ]]; then
  log "apt-get remove: nothing of the package is left"
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q velmorwrapper >"$work/remove.log" 2>&1 || fail "apt-get remove"
  installed_here=""
  status=$(dpkg-query -W -f='${Status}' velmorwrapper 2>/dev/null || true)
  [[ -z $status || $status == *not-installed ]] || fail "after the removal the package is \"$status\""
  left=()
  while read -r path; do
    # Folders the system has of its own stay; every file, and every folder only the package had, goes.
    if [[ -e $path && ! -d $path ]] || [[ -d $path && $path == *velmorwrapper* ]]; then left+=("$path"); fi
  done <"$work/installed-paths"
  [[ ${#left[@]} -eq 0 ]] || fail "left behind: ${left[*]}"
fi

log "package session ($mode): 1 passed, 0 failed"
