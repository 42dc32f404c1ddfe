#!/usr/bin/env bash
# Seeds for the batch targets: the demo articles as decompressed rnews
# batches of three articles (tools/mkbatch.py --format none), and the
# hand-made cases of seeds/karto_batch/.
#   tests/fuzz/seeds/batches.sh CORPUS-DIR
set -euo pipefail
cd "$(dirname "$0")/../../.."
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 tools/mkbatch.py -o "$tmp" --format none --per-batch 3 --prefix demo demo/articles >/dev/null
cp "$tmp"/demo* "$out"/
cp tests/fuzz/seeds/karto_batch/* "$out"/
# an article of 70 KB whose length line says 100 bytes
python3 - "$out/big_article_small_length" <<'PY'
import sys
body = "".join(f"line {i} of a long article\n" for i in range(2800))
article = f"Newsgroups: rec.autos\nSubject: big\nMessage-ID: <big@x>\n\n{body}"
open(sys.argv[1], "w").write(f"#! rnews 100\n{article}#! rnews 10\nNewsgroups: rec.autos\n\nafter\n")
PY
