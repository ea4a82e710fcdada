#!/usr/bin/env bash
# Runs every benchmark of the project; each prints its figures as name=value lines.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
for script in "$here"/*.bench.sh; do
  [[ -e "$script" ]] || continue
  "$script" "$build"
done
