#!/usr/bin/env bash
# Cross-builds the Windows program, its libraries and their tests for 64-bit and 32-bit Windows
# (scripts/windows-build.sh) and runs each build's tests under Wine, then the operator's session
# with the program (in an X server of its own): the 64-bit build under wine64, the 32-bit one under
# 32-bit Wine, each in prefixes of its own inside its build folder.
# Usage: windows-test.sh <folder for the builds> [ctest arguments...]
set -euo pipefail
builds=$(realpath -m -- "$1")
shift
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

./scripts/windows-build.sh "$builds"

# One build's tests in a Wine session of their own (its prefix, its wineserver, its TMPDIR).
run_tests() {
  local arch=$1 loader=$2
  shift 2
  # shellcheck source=wine-session.sh
  source scripts/wine-session.sh
  unset DISPLAY
  trap wine_session_end EXIT
  WINE_SESSION_LOADER=$loader wine_session_start "$builds/$arch/wineprefix" null
  # Each run fails when a test leaves anything in the Wine prefix's temporary folder, where the
  # Windows programs make theirs.
  local scratch=("$PWD/scripts/scratch-tmp.sh" --watch "$(wine_session_temp_dir)" --watch-only)
  cd "$builds/$arch"

  echo "=== Windows ($arch): tests under Wine"
  local started
  started=$(date +%s)
  "${scratch[@]}" ctest --output-on-failure --timeout 300 -j "$jobs" -LE e2e "$@"
  echo "windows ($arch) tests took $(( $(date +%s) - started )) s"

  echo "=== Windows ($arch): the operator's session under Wine"
  started=$(date +%s)
  "${scratch[@]}" ctest --output-on-failure -L e2e "$@"
  echo "windows ($arch) end-to-end test took $(( $(date +%s) - started )) s"
}

# Each build folder and the Wine loader that runs its programs.
(run_tests x64 /usr/lib/wine/wine64 "$@")
(run_tests x86 /usr/lib/wine/wine "$@")
