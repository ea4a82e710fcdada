#!/usr/bin/env bash
# A runaway server's 6 GB flood into the program held to 1.5 GB of address space.
set -euo pipefail
build=${1:-build}
# A program that dies under the limit prints nothing of its own.
if ! QT_QPA_PLATFORM=offscreen prlimit --as=1500000000 "$build/bench/memory_bench"; then
  echo "flood_under_limit_ok=0"
fi
