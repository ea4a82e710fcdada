#!/usr/bin/env bash
# Start/stop cycles and a 1 GB interleaved flood: nothing may leak or get lost.
set -euo pipefail
build=${1:-build}
"$build/bench/reliability_bench"
