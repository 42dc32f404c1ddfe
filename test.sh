#!/usr/bin/env bash
# Builds Wrenfeld and runs the whole test suite twice: on the ordinary
# build (build/), then on a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/). "--quick" runs only the first,
# "--verbose" lists the tests that passed as well.
#
# The screen stays short: a build's output goes to DIR/build.log and is
# shown only when the build fails; the suite's lines go to DIR/test.log,
# and the screen shows the tests that did not pass, with their output, and
# the summary.
set -euo pipefail
cd "$(dirname "$0")"
quick=0 verbose=0
for arg; do
  case $arg in
    --quick) quick=1 ;;
    --verbose) verbose=1 ;;
    *) echo "usage: ./test.sh [--quick] [--verbose]" >&2 && exit 2 ;;
  esac
done
tools/deps.sh
tools/format.sh
jobs=$(nproc 2>/dev/null || echo 2)
passed=()

build() { # build DIR CMAKE-OPTIONS...
  local dir=$1
  shift
  mkdir -p "$dir"
  if ! { cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
    cmake --build "$dir" -j "$jobs"; } >"$dir/build.log" 2>&1; then
    grep -v -e '^\[ *[0-9]*%\]' -e '^-- ' "$dir/build.log" >&2 || true
    echo "== the build in $dir/ failed (its whole output: $dir/build.log)" >&2
    exit 1
  fi
}

# Test names are the same from build to build and shorter than 100
# characters, so that a run's lines can be compared and read.
check_names() { # check_names DIR
  local bad
  bad=$(ctest --test-dir "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p' |
    awk 'length($0) >= 100 || /GetParam/')
  [ -z "$bad" ] && return
  echo "== test names of 100 characters or more (give the cases shorter names):" >&2
  echo "$bad" >&2
  exit 1
}

run_suite() { # run_suite DIR WHAT CMAKE-OPTIONS...
  local dir=$1
  echo "== $dir/: $2"
  shift 2
  build "$dir" "$@"
  check_names "$dir"
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 |
    awk -v logfile="$dir/test.log" -v verbose="$verbose" -f tools/test_lines.awk; then
    echo "== tests failed in $dir/ (every line: $dir/test.log)"
    exit 1
  fi
  passed+=("$dir/")
}

run_suite build "the ordinary build"
if [ $quick -eq 0 ]; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite build-asan "the same under AddressSanitizer and UndefinedBehaviorSanitizer" \
    -DWRENFELD_SANITIZE=ON -DWRENFELD_BENCH=OFF
fi
echo "== all tests passed in ${passed[*]} (every line: DIR/test.log)"
