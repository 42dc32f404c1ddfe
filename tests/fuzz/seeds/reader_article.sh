#!/usr/bin/env bash
# Seeds for the article target: group text files made of demo articles as
# the unpackers store them (each followed by its separator), two and three
# to a file.
#   tests/fuzz/seeds/reader_article.sh CORPUS-DIR
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=$1
mkdir -p "$out"
n=0
for group in demo/articles/*/; do
  files=("$group"*)
  for ((i = 0; i + 1 < ${#files[@]} && i < 12; i += 3)); do
    n=$((n + 1))
    for f in "${files[@]:i:2}"; do cat "$f"; printf '\n@@@@END\n'; done >"$out/demo$n"
  done
done
