#!/usr/bin/env python3
"""Make the feed of the crash tests from the demo articles.

  make_feed.py MKBATCH ARTICLES OUT

For each pair of demo folders, one batch of the first half of each
folder's articles goes to OUT/old and one of the second half to OUT/new,
packed as the pair's format says (LZW or gzip, with or without the
"#! czadaror" line). OUT/old.list and OUT/new.list name the articles of
each half, one path a line, in the order of the batches.
"""
import os
import shutil
import subprocess
import sys

PAIRS = [
    (["--format", "lzw"], ["comp.graphics", "rec.autos"]),
    (["--format", "lzw", "--header"], ["rec.motorcycles", "sci.crypt"]),
    (["--format", "gzip"], ["sci.space", "talk.politics.guns"]),
    (["--format", "gzip", "--header"], ["talk.politics.mideast", "talk.politics.misc"]),
]


def main():
    mkbatch, articles, out = sys.argv[1:4]
    shutil.rmtree(out, ignore_errors=True)
    for half, prefixes in (("old", "abcd"), ("new", "efgh")):
        os.makedirs(os.path.join(out, half))
        listed = []
        for (options, folders), prefix in zip(PAIRS, prefixes):
            files = []
            for folder in folders:
                names = sorted(os.listdir(os.path.join(articles, folder)))
                mid = len(names) // 2
                part = names[:mid] if half == "old" else names[mid:]
                files += [os.path.join(articles, folder, n) for n in part]
            subprocess.run([sys.executable, mkbatch, "-o", os.path.join(out, half),
                            "--per-batch", str(len(files)), "--prefix", prefix] + options + files,
                           check=True, stdout=subprocess.DEVNULL)
            listed += files
        with open(os.path.join(out, half + ".list"), "w") as f:
            f.write("".join(p + "\n" for p in listed))


if __name__ == "__main__":
    main()
