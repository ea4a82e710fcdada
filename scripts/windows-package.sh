#!/usr/bin/env bash
# Makes the Windows downloads of one architecture from a Windows build: the portable zip and the
# per-user installer, each the same bytes from the same build whatever the clock, umask or locale
# (the programs' own time stamp and every zip entry dated at the release, a fixed order, fixed
# modes, no extra fields). The files are staged by a stripped install of their own, so the
# packages do not depend on what was last installed into the dist folder.
# Usage: windows-package.sh BUILD_DIR NSIS_SCRIPT VERSION win64|win32 RELEASE_DATE OUTPUT_DIR
set -euo pipefail
build=$1 nsis_script=$2 version=$3 arch=$4 release_date=$5 output=$(realpath -m "$6")
staged=$(mktemp -d -t velmor-package-staged.XXXXXX)
trap 'rm -rf "$staged"' EXIT
name="VelmorWrapper-$version-$arch"
zip_file="$output/$name.zip"
installer="$output/$name-setup.exe"

for tool in zip makensis; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh windows installs it)" >&2; exit 1; }
done
mkdir -p "$output"
rm -f "$zip_file" "$installer"

# zip writes local time: UTC, so the release's midnight is the same date everywhere.
export TZ=UTC
# strip stamps the programs with SOURCE_DATE_EPOCH rather than with the time of the build.
SOURCE_DATE_EPOCH=$(date -d "$release_date" +%s) cmake --install "$build" --prefix "$staged" --strip >/dev/null

find "$staged" -type f -name '*.exe' -exec chmod 0755 {} +
find "$staged" -type f ! -name '*.exe' -exec chmod 0644 {} +
find "$staged" -type f -exec touch -d "$release_date 00:00:00" {} +
(cd "$staged" && find . -type f -printf '%P\n' | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)

# NSIS wants a version of four numbers for the installer's own version resource. The publisher and
# the copyright notice are the program's own, C strings in UTF-8 with \x escapes.
IFS=. read -r major minor patch _ <<<"$version"
notice="$(dirname "$0")/../window/ProgramNotice.h"
notice_text() { printf '%b' "$(sed -n "s/^#define $1 \"\(.*\)\"\$/\1/p" "$notice")"; }
makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DFILE_VERSION=$major.${minor:-0}.${patch:-0}.0" "-DARCH=$arch" \
  "-DPUBLISHER=$(notice_text VELMOR_COMPANY_NAME)" "-DCOPYRIGHT=$(notice_text VELMOR_COPYRIGHT_TEXT)" \
  "-DSTAGED=$staged" "-DOUTFILE=$installer" "$nsis_script"

ls -l "$zip_file" "$installer"
