#!/usr/bin/env bash
# Builds the settings-file fuzzer with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it for a bounded time from the seed corpus. Usage: tests/fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
build=build-fuzz
work=fuzz-corpus-work/settings

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMOR_FUZZ=ON -DVELMOR_SANITIZE=address >/dev/null
cmake --build "$build" --target settings_fuzz -j "${JOBS:-$(nproc)}"

# New inputs go to the work folder; the seed corpus in the tree stays as it is.
mkdir -p "$work"
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
  "$build/tests/fuzz/settings_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -dict=tests/fuzz/settings.dict -artifact_prefix=fuzz-corpus-work/ -print_final_stats=1 \
  "$work" tests/fuzz/corpus
