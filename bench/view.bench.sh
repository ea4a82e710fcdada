#!/usr/bin/env bash
# The console view under a flood of server output, against the raw pipe rate and a QPlainTextEdit.
set -euo pipefail
build=${1:-build}
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/view_bench"
