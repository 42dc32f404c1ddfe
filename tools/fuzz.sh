#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a given time:
#   tools/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]
#   FUZZ_JOBS=N tools/fuzz.sh ...   runs N targets at a time
# Seeds come from tests/fuzz/seeds/<name>/ and from the seed script
# tests/fuzz/seeds/<name>.sh (the batch and article targets make theirs
# from the demo articles); the corpus grows in build-fuzz/corpus/.
# A crash leaves its input in build-fuzz/crashes/ and makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWRENFELD_FUZZ=ON -DWRENFELD_TESTS=OFF \
  -DWRENFELD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build-fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in build-fuzz/fuzz/fuzz_*; do targets+=("$(basename "$t")"); done
fi
mkdir -p build-fuzz/crashes

# Runs one target; its line of the table goes to build-fuzz/<name>.result.
run_target() {
  local t=$1 name=${1#fuzz_}
  # absolute paths: a target may change its current directory
  local corpus=$PWD/build-fuzz/corpus/$name log=build-fuzz/$name.log result
  mkdir -p "$corpus"
  [ -d "tests/fuzz/seeds/$name" ] && cp -n tests/fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
  if [ -x "tests/fuzz/seeds/$name.sh" ]; then "tests/fuzz/seeds/$name.sh" "$corpus"; fi
  # standard output (the programs' progress) is closed; reports go to standard error
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
     "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=1 \
       -artifact_prefix="$PWD/build-fuzz/crashes/$name-" "$corpus" >"$log" 2>&1; then
    result=clean
  else
    result=CRASH
  fi
  local runs
  runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' || echo "?")
  printf '%-22s %8s %12s %10s\n' "$t" "$seconds" "$runs" "$result" >"build-fuzz/$name.result"
}

running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
status=0
printf '%-22s %8s %12s %10s\n' target seconds executions result
for t in "${targets[@]}"; do
  line=$(cat "build-fuzz/${t#fuzz_}.result")
  echo "$line"
  case $line in *CRASH) status=1 ;; esac
done
exit $status
