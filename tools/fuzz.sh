#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a given time:
#   tools/fuzz.sh [SECONDS-PER-TARGET] [TARGET...]
# Seeds come from tests/fuzz/seeds/<name>/ and, for the batch and article
# targets, from the demo articles; the corpus grows in build-fuzz/corpus/.
# A crash leaves its input in build-fuzz/crashes/ and makes the run fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DWRENFELD_FUZZ=ON -DWRENFELD_TESTS=OFF \
  -DWRENFELD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C build-fuzz >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in build-fuzz/fuzz/fuzz_*; do targets+=("$(basename "$t")"); done
fi
mkdir -p build-fuzz/crashes
status=0
printf '%-22s %8s %12s %10s\n' target seconds executions result
for t in "${targets[@]}"; do
  name=${t#fuzz_}
  corpus=build-fuzz/corpus/$name
  mkdir -p "$corpus"
  [ -d "tests/fuzz/seeds/$name" ] && cp -n tests/fuzz/seeds/"$name"/* "$corpus"/ 2>/dev/null || true
  if [ -x "tests/fuzz/seeds/$name.sh" ]; then "tests/fuzz/seeds/$name.sh" "$corpus"; fi
  log=build-fuzz/$name.log
  if ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
     "build-fuzz/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix=build-fuzz/crashes/"$name"- "$corpus" >"$log" 2>&1; then
    result=clean
  else
    result=CRASH
    status=1
  fi
  runs=$(grep -Eo 'Done [0-9]+ runs' "$log" | grep -Eo '[0-9]+' || echo "?")
  printf '%-22s %8s %12s %10s\n' "$t" "$seconds" "$runs" "$result"
done
exit $status
