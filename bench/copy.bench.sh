#!/usr/bin/env bash
# Edit > Copy of a 1 GB transcript and a paste of it by another program.
set -euo pipefail
build=${1:-build}
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/copy_bench"
