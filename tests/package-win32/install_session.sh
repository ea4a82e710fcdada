#!/usr/bin/env bash
# The Windows downloads of one architecture as a user meets them, under Wine in a fresh prefix of
# their own (a 32-bit one for the 32-bit build) and in Xvfb with openbox:
#   the zip holds the program, the demo server, README.txt and License.txt, dated at the release;
#     unzipped into a folder with a settings file, the program finds that file beside it: Start
#     Server starts the server it names at once, and the exit writes it back there;
#   an earlier version's installer, run with /S, makes a Start menu entry; the program started from
#     the entry's target locates the demo server, answers "status" and keeps its settings beside it;
#   this version's installer, run with /S over it, keeps the settings file and leaves the same files
#     as the zip in %LOCALAPPDATA%\Programs\VelmorWrapper, the entry and the user's uninstall
#     registration of this version; the uninstaller the registration names, run quietly, removes
#     the program, the entry and the registration and keeps the settings file;
#   run through its window with "Settings and logs" ticked, it removes these and the folder too.
# Usage: install_session.sh WINE_LOADER SHORTCUT_TARGET_EXE VERSION RELEASE_DATE ZIP INSTALLER OLDER_INSTALLER
set -euo pipefail

wine=$1 shortcut_target=$2 version=$3 release_date=$4 zip_file=$5 installer=$6 older_installer=$7
work=$(mktemp -d -t velmor-package-win32.XXXXXX)
transcript="$work/transcript"
# shellcheck source=../e2e/session_support.sh
source "$(dirname "$0")/../e2e/session_support.sh"
# shellcheck source=../e2e-win32/win32_session_support.sh
source "$(dirname "$0")/../e2e-win32/win32_session_support.sh"
# shellcheck source=../../scripts/wine-session.sh
source "$(dirname "$0")/../../scripts/wine-session.sh"
stop_more() { wine_session_end; }
show_more_on_failure() {
  if [[ -f "$transcript" ]]; then echo "--- last transcript"; cat "$transcript"; fi
  if [[ -n ${settings:-} && -f $settings ]]; then echo "--- settings file"; od -c "$settings" | head -n 20; fi
}

require_tools unzip zipinfo Xvfb openbox xdotool xclip xprop xwininfo
for f in "$zip_file" "$installer" "$older_installer"; do [[ -f $f ]] || fail "no $f (the windows-package target makes it)"; done
files=(License.txt README.txt VelmorWrapper.exe velmor_demo_server.exe)

log "the zip: its files, dated at the release"
diff <(printf '%s\n' "${files[@]}") <(unzip -Z1 "$zip_file") || fail "the zip's files"
zipinfo -T "$zip_file" | awk '/^-/ { print $7 }' | sort -u >"$work/zip dates"
[[ $(cat "$work/zip dates") == "${release_date//-/}.000000" ]] || fail "the zip's dates: $(cat "$work/zip dates")"
portable="$work/Velmor Portable"
unzip -q "$zip_file" -d "$portable"
grep -q 'VelmorWrapper.ini' "$portable/README.txt" || fail "README.txt says where the settings go"

use_private_home
export LC_ALL=C.UTF-8
log "starting Xvfb and openbox, and Wine in a prefix of its own"
start_xvfb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 60 "openbox to manage the screen" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
WINE_SESSION_LOADER=$wine wine_session_start "$work/prefix" >"$work/wine-session.log" 2>&1

# windows_variable NAME: an environment variable of the Windows programs, as they see it.
windows_variable() { "$wine" cmd.exe /c echo "%$1%" </dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath.exe -u "$1" </dev/null | tr -d '\r'; }

# run_program FOLDER EXE: starts a Windows program in a Unix folder, as the program.
run_program() {
  (cd "$1" && exec "$wine" "$2") >>"$work/program.log" 2>&1 &
  program=$!
  pids+=("$program")
  use_main_window
}

# session SETTINGS SERVER: in the running program, File > Start Server (through the open-file
# dialog unless the settings name the server already), "status" answered, File > Exit; the
# settings file then names the server.
session() {
  settings=$1
  menu_command f s
  [[ -f $settings ]] || locate "$2"
  wait_for 60 "the main window to have the focus again" main_window_focused
  type_command status
  check_first_status_answer "$2"
  exit_with_yes
  grep -qxF "ExePath=$2"$'\r' "$settings" \
    || fail "the settings file beside the program names the server: $(od -c "$settings" | head -n 20)"
}

log "the zip unzipped into a folder with a settings file: the program finds it beside itself"
portable_demo="Z:${portable//\//\\}\\velmor_demo_server.exe"
# Only the server and LF line ends, as written by hand: the exit writes it back whole, in CR LF.
printf '[Server]\nExePath=%s\n' "$portable_demo" >"$portable/VelmorWrapper.ini"
run_program "$portable" "Z:${portable//\//\\}\\VelmorWrapper.exe"
session "$portable/VelmorWrapper.ini" "$portable_demo"
grep -q $'^FontName=.*\r$' "$portable/VelmorWrapper.ini" || fail "the exit wrote the settings file in full"

log "an earlier version's installer, run with /S"
"$wine" "$older_installer" /S </dev/null >"$work/install.log" 2>&1 || fail "the earlier version's installer failed with exit code $?"
install_windows="$(windows_variable LOCALAPPDATA)\\Programs\\VelmorWrapper"
install=$(unix_path "$install_windows")
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VelmorWrapper'
registration() { "$wine" reg query "$key" </dev/null 2>/dev/null | tr -d '\r'; }
# registered NAME TYPE VALUE: the registration holds this value.
registered() { grep -qxF "    $1    $2    $3" <<<"$(registration)" || fail "$1 is $3: $(registration)"; }
registered DisplayVersion REG_SZ 0.9

log "the Start menu entry's target, started: locate the demo server, \"status\", exit"
shortcut="$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs\\VelmorWrapper.lnk"
"$wine" "$shortcut_target" "$shortcut" </dev/null >"$work/shortcut" 2>"$work/shortcut-errors.log" \
  || fail "the Start menu entry cannot be read: $(cat "$work/shortcut-errors.log")"
mapfile -t link < <(tr -d '\r' <"$work/shortcut")
[[ ${link[0]} == "$install_windows\\VelmorWrapper.exe" && ${link[1]} == "$install_windows" ]] \
  || fail "the Start menu entry starts \"${link[0]}\" in \"${link[1]}\""
installed_demo="$install_windows\\velmor_demo_server.exe"
run_program "$(unix_path "${link[1]}")" "${link[0]}"
session "$install/VelmorWrapper.ini" "$installed_demo"
cp "$install/VelmorWrapper.ini" "$work/settings before"

log "this version's installer, run with /S over it, keeps the settings file"
"$wine" "$installer" /S </dev/null >>"$work/install.log" 2>&1 || fail "the installer failed with exit code $?"
cmp "$work/settings before" "$install/VelmorWrapper.ini" || fail "the settings file is kept"
diff <(printf '%s\n' "${files[@]}" Uninstall.exe VelmorWrapper.ini | LC_ALL=C sort) <(ls "$install" | LC_ALL=C sort) \
  || fail "the installed files"
for f in "${files[@]}"; do cmp "$portable/$f" "$install/$f" || fail "$f installed as the zip holds it"; done
[[ -f $(unix_path "$shortcut") ]] || fail "the Start menu entry stays"

log "the uninstall registration for the user, of this version"
uninstaller="$install_windows\\Uninstall.exe"
registered DisplayName REG_SZ VelmorWrapper
registered DisplayVersion REG_SZ "$version"
registered Publisher REG_SZ "The VelmorWrapper developers"
registered UninstallString REG_SZ "\"$uninstaller\""
registered QuietUninstallString REG_SZ "\"$uninstaller\" /S"
registered InstallLocation REG_SZ "$install_windows"
registered DisplayIcon REG_SZ "$install_windows\\VelmorWrapper.exe,0"
registered NoModify REG_DWORD 0x1
registered NoRepair REG_DWORD 0x1
size=$(registration | awk '$1 == "EstimatedSize" { print $3 }')
installed_kib=$(du -k -s "$install" | cut -f1)
((size > 0 && size * 10 >= installed_kib * 9 && size * 10 <= installed_kib * 11)) \
  || fail "EstimatedSize $size KiB for $installed_kib KiB installed"

log "the registration's quiet uninstall removes the program and keeps the settings file"
quiet=$(registration | awk -F'    ' '$2 == "QuietUninstallString" { print $4 }')
[[ $quiet =~ ^\"(.*)\"\ /S$ ]] || fail "QuietUninstallString $quiet"
"$wine" "${BASH_REMATCH[1]}" /S </dev/null >"$work/uninstall.log" 2>&1 || fail "the uninstaller failed with exit code $?"
# The uninstaller runs from a copy of itself in the temporary folder, which returns at once.
uninstalled() { [[ ! -e "$install/Uninstall.exe" ]] && ! registration >/dev/null; }
wait_for 60 "the uninstaller to finish" uninstalled
[[ $(ls "$install") == VelmorWrapper.ini ]] || fail "only the settings file is left: $(ls "$install")"
cmp "$work/settings before" "$install/VelmorWrapper.ini" || fail "the settings file is kept as it was"
[[ ! -e $(unix_path "$shortcut") ]] || fail "the Start menu entry is removed"

log "installed again, uninstalled through its window with Settings and logs ticked: nothing is left"
"$wine" "$installer" /S </dev/null >>"$work/install.log" 2>&1 || fail "the install over the kept settings failed with exit code $?"
mkdir -p "$install/logs"
echo "a run's log" >"$install/logs/Velmor-2026-12-17-120000.log"
interactive=$(registration | awk -F'    ' '$2 == "UninstallString" { print $4 }')
[[ $interactive =~ ^\"(.*)\"$ ]] || fail "UninstallString $interactive"
"$wine" "${BASH_REMATCH[1]}" </dev/null >>"$work/uninstall.log" 2>&1 || fail "the uninstaller failed with exit code $?"
# The uninstaller's window belongs to its copy, not to a process of ours.
uninstaller_page() {
  local w
  w=$(xdotool getactivewindow 2>/dev/null) || return 1
  [[ $w == $(xdotool getwindowfocus 2>/dev/null) && "$(title_of "$w")" == "VelmorWrapper $version Uninstall: $1" ]]
}
wait_for 60 "the uninstaller's choice of what to remove, with the focus" uninstaller_page "Installation Options"
# The list has the focus on its first item, the program, which cannot be unticked.
xdotool key Down space alt+u
wait_for 60 "the uninstaller to finish" uninstaller_page Completed
xdotool key Return
wait_for 60 "the uninstaller's window to close" sh -c '! xdotool search --name "^VelmorWrapper .* Uninstall" >/dev/null'
[[ ! -e $install ]] || fail "the program's folder is removed with the settings and logs: $(ls -R "$install")"
! registration >/dev/null || fail "the registration is removed"

log "Windows package session ($(basename "$zip_file" .zip)): 1 passed, 0 failed"
