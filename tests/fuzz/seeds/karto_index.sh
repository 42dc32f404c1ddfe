#!/usr/bin/env bash
# Seeds for the index target beyond the hand-made ones: indexes longer than
# the tail karto looks at, with and without uncounted lines.
#   tests/fuzz/seeds/karto_index.sh CORPUS-DIR
set -euo pipefail
mkdir -p "$1"
python3 - "$1" <<'PY'
import struct, sys
def index(lines):
    return "".join("%08d %08d %09d Subject of article %d\n" % (n * 977, n, 733000000, n)
                   for n in range(1, lines + 1))
for name, hi, lines in (("long_counted", 700, 700), ("long_uncounted", 650, 700),
                        ("long_all_uncounted", 0, 700)):
    open(f"{sys.argv[1]}/{name}", "wb").write(struct.pack("<I", hi) + index(lines).encode())
PY
