#!/usr/bin/env bash
# Seeds for the subject target: the subject fields of the demo articles as
# index lines carry them (the text behind "Subject:", line end included).
#   tests/fuzz/seeds/reader_subject.sh CORPUS-DIR
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=$1
mkdir -p "$out"
n=0
for f in demo/articles/*/*; do
  n=$((n + 1))
  [ $((n % 3)) -eq 0 ] || continue
  grep -m1 -i '^Subject:' "$f" | cut -c9- >"$out/demo$n" || true
done
