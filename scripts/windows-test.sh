#!/usr/bin/env bash
# Cross-builds the Windows program, its libraries and their tests and runs the tests under Wine,
# then the operator's session with the program (in an X server of its own); the 32-bit build is
# compiled only, since this machine's Wine runs 64-bit programs alone.
# Usage: windows-test.sh <64-bit build folder> <32-bit build folder> [ctest arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
build64=$1 build32=$2
shift 2
jobs=$(nproc)

configure() {
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-$2.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

echo "=== Windows (i686): compile"
configure "$build32" i686
cmake --build "$build32" -j "$jobs" -- --no-print-directory

echo "=== Windows (x86_64): build"
configure "$build64" x86_64
cmake --build "$build64" -j "$jobs" -- --no-print-directory

# One Wine prefix per build folder, made once; a wineserver kept running meanwhile saves about a
# second on every test start.
export WINEPREFIX="$PWD/$build64/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
if [[ ! -d "$WINEPREFIX/drive_c" ]]; then
  echo "=== Wine: preparing $WINEPREFIX"
  /usr/lib/wine/wine64 wineboot --init
  /usr/lib/wine/wineserver -w
fi
# A wineserver left running for this prefix (a run by hand) gives way to a persistent one.
if ! /usr/lib/wine/wineserver -p 2>/dev/null; then
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w
  /usr/lib/wine/wineserver -p
fi
# Starts Wine's own services now, so that none of them is born inside a test and keeps its output
# pipe open after the test has ended.
/usr/lib/wine/wine64 wineboot >/dev/null 2>&1 </dev/null
trap '/usr/lib/wine/wineserver -k 2>/dev/null; /usr/lib/wine/wineserver -w 2>/dev/null || true' EXIT

echo "=== Windows (x86_64): tests under Wine"
cd "$build64"
started=$(date +%s)
ctest --output-on-failure --timeout 300 -j "$jobs" -LE e2e "$@"
echo "windows tests took $(( $(date +%s) - started )) s"

echo "=== Windows (x86_64): the operator's session under Wine"
started=$(date +%s)
ctest --output-on-failure -L e2e "$@"
echo "windows end-to-end test took $(( $(date +%s) - started )) s"
