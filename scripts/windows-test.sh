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

# shellcheck source=wine-session.sh
source scripts/wine-session.sh
unset DISPLAY
trap wine_session_end EXIT
wine_session_start "$PWD/$build64/wineprefix" null

# Each run fails when a test leaves anything in the Wine prefix's temporary folder, where the
# Windows programs make theirs.
scratch=("$PWD/scripts/scratch-tmp.sh" --watch "$(wine_session_temp_dir)" --watch-only)

echo "=== Windows (x86_64): tests under Wine"
cd "$build64"
started=$(date +%s)
"${scratch[@]}" ctest --output-on-failure --timeout 300 -j "$jobs" -LE e2e "$@"
echo "windows tests took $(( $(date +%s) - started )) s"

echo "=== Windows (x86_64): the operator's session under Wine"
started=$(date +%s)
"${scratch[@]}" ctest --output-on-failure -L e2e "$@"
echo "windows end-to-end test took $(( $(date +%s) - started )) s"
