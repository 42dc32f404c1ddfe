#!/usr/bin/env bash
# Seeds for the leftovers target beyond the hand-made ones: groups of demo
# articles as a stopped run leaves them (uncounted index lines, a torn
# article, a torn history record), and an index longer than the tail karto
# looks at.
#   tests/fuzz/seeds/karto_leftovers.sh CORPUS-DIR
set -euo pipefail
cd "$(dirname "$0")/../../.."
mkdir -p "$1"
python3 - "$1" demo/articles/sci.space <<'PY'
import os, struct, sys
out, group = sys.argv[1], sys.argv[2]
articles = [open(os.path.join(group, f), "rb").read()[:1500] for f in sorted(os.listdir(group))[:6]]
def make(hi, lo, lines, torn_text=0, torn_line=0, history=b""):
    text, index = b"", b""
    for n, a in enumerate(articles[:lines], start=lo + 1):
        index += b"%08d %08d %09d Subject %d\n" % (len(text), n, 733000000, n)
        text += a + b"\n@@@@END\n"
    text += articles[-1][:torn_text]
    index += b"%08d %08d %09d torn" % (len(text), lo + lines + 1, 733000000) if torn_line else b""
    index, text = index[:65535], text[:65535]
    return struct.pack("<IIHH", hi, lo, len(index), len(text)) + index + text + history
seeds = {
    "counted": make(6, 0, 6),
    "uncounted_articles": make(3, 0, 6),
    "torn_article": make(4, 0, 4, torn_text=700),
    "torn_index_line": make(4, 0, 4, torn_text=300, torn_line=1),
    "numbers_above_zero": make(104, 100, 5, torn_text=10),
    "torn_history": make(6, 0, 6, history=b"<a@x> 733000000 sci.space 00000001  junk 00000002  \n<b@x> 7330"),
}
long_index = b"".join(b"%08d %08d %09d Subject %d\n" % (n * 977, n, 733000000, n) for n in range(1, 701))
seeds["long_index"] = struct.pack("<IIHH", 650, 0, len(long_index), 0) + long_index
for name, data in seeds.items():
    open(os.path.join(out, name), "wb").write(data)
PY
