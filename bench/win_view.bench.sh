#!/usr/bin/env bash
# The Windows program's console view under a flood, run under Wine in Xvfb, against the raw pipe
# rate under the same Wine. Cross-builds what it needs in build-windows first (mingw-w64); without
# Wine or mingw-w64 it fails instead of printing figures. The Linux build folder argument that
# bench/run.sh passes is not used.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-windows
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

fail() {
  echo "win_view.bench.sh: $*" >&2
  exit 1
}

if [[ "${1:-}" != --under-display ]]; then
  ./scripts/setup.sh windows >&2
  command -v x86_64-w64-mingw32-g++-posix >/dev/null || fail "mingw-w64 (x86_64-w64-mingw32-g++-posix) is missing"
  [[ -x "$wine" && -x "$wineserver" ]] || fail "Wine ($wine, $wineserver) is missing"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target win_view_bench -- --no-print-directory >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --under-display "${@:2}"
fi

# A prefix of its own, so that the Windows tests' runs and this one never share a wineserver.
export WINEPREFIX="$PWD/$build/wineprefix-bench" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [[ ! -d "$WINEPREFIX/drive_c" ]]; then
  echo "=== Wine: preparing $WINEPREFIX" >&2
  "$wine" wineboot --init >&2
  "$wineserver" -w
fi
# A persistent wineserver, started after Wine's own services, so the measured runs pay for neither.
if ! "$wineserver" -p 2>/dev/null; then
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  "$wineserver" -p
fi
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null || true' EXIT
"$wine" wineboot >/dev/null 2>&1 </dev/null
"$wine" "$build/bench/win32/win_view_bench.exe" "${@:2}"
