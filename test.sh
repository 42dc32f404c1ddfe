#!/usr/bin/env bash
# Builds Wrenfeld and runs the whole test suite twice: on the ordinary
# build (build/), then on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/). "./test.sh --quick" runs only
# the first.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh
tools/format.sh
jobs=$(nproc 2>/dev/null || echo 2)

run_suite() { # run_suite BUILD-DIR CMAKE-OPTIONS...
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build
if [ "${1:-}" != "--quick" ]; then
  echo "== the same suite under AddressSanitizer and UndefinedBehaviorSanitizer"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan -DWRENFELD_SANITIZE=ON -DWRENFELD_BENCH=OFF
fi
