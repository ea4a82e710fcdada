#!/usr/bin/env bash
# The transcript store: memory per byte of output after compression, and what compressing costs.
set -euo pipefail
build=${1:-build}
"$build/bench/store_bench"
