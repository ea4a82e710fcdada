#!/usr/bin/env bash
# The Windows program's console view under a flood, run under Wine in Xvfb, against the raw pipe
# rate under the same Wine; then what one hand-over between the pump and the window's thread costs
# by each way of waking the other side. Cross-builds what it needs in build-windows/x64 first
# (mingw-w64); without Wine or mingw-w64 it fails instead of printing figures. The Linux build
# folder argument that bench/run.sh passes is not used.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-windows/x64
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
  cmake --build "$build" -j "$(nproc)" --target win_view_bench win_handover_bench -- --no-print-directory >&2
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --under-display "${@:2}"
fi

# A prefix of its own, so that the Windows tests' runs and this one never share a wineserver.
# shellcheck source=../scripts/wine-session.sh
source scripts/wine-session.sh
trap wine_session_end EXIT
wine_session_start "$PWD/$build/wineprefix-bench" >&2
# The benchmark must leave nothing in the prefix's temporary folder either.
./scripts/scratch-tmp.sh --watch "$(wine_session_temp_dir)" --watch-only "$wine" "$build/bench/win32/win_view_bench.exe" "${@:2}"
"$wine" "$build/bench/win32/win_handover_bench.exe"
