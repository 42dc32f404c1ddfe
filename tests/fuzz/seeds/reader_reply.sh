#!/usr/bin/env bash
# Seeds for the reply target: the headers of the demo articles (up to the
# empty line that ends them) and their first body lines.
#   tests/fuzz/seeds/reader_reply.sh CORPUS-DIR
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=$1
mkdir -p "$out"
n=0
for f in demo/articles/*/*; do
  n=$((n + 1))
  [ $((n % 4)) -eq 0 ] || continue
  awk '{ print } /^$/ { body++ } body && ++lines > 3 { exit }' "$f" >"$out/demo$n"
done
