#!/usr/bin/env bash
# Cross-builds for 64-bit and 32-bit Windows with mingw-w64, into <folder>/x64 and <folder>/x86.
# Arguments after the folder go to `cmake --build` (`--target VelmorWrapper`, say); JOBS sets the
# parallel jobs (all processors by default).
# Usage: windows-build.sh <folder> [cmake --build arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."
folder=$1
shift
# Each build folder's name and its toolchain (cmake/mingw-w64-<toolchain>.cmake).
for entry in "x64 x86_64" "x86 i686"; do
  read -r arch toolchain <<<"$entry"
  echo "=== Windows ($arch): build"
  cmake -S . -B "$folder/$arch" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-$toolchain.cmake" \
    -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$folder/$arch" -j "${JOBS:-$(nproc)}" "$@" -- --no-print-directory
done
