#!/usr/bin/env bash
# Controller, pump and hand-over against the raw pipe rate; idle CPU use.
set -euo pipefail
build=${1:-build}
"$build/bench/server_bench"
