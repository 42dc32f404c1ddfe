#!/usr/bin/env python3
"""karto against its floor.

Makes about 100,000 copies of the demo articles in compressed batches (LZW
and gzip, half each), then times in one run

  karto   unpacking every batch into an empty newsbase, and
  floor   decompressing the same batches with the same compress and
          writing their bytes once with cat,

and prints the ratio (target: at most 1.5) and karto's peak resident memory
at a tenth of the articles and at all of them (it should not grow).

  karto_bench.py --bin build/bin [--articles N] [--per-batch N] [--runs N]
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
ARTICLES = os.path.join(TOP, "demo", "articles")
MKBATCH = os.path.join(TOP, "tools", "mkbatch.py")
CORPUS_SIZE = 320

GROUPS = [("comp.graphics", "compgrap"), ("rec.autos", "recautos"), ("rec.motorcycles", "recmotor"),
          ("sci.crypt", "scicrypt"), ("sci.space", "scispace"), ("talk.politics.guns", "tpguns"),
          ("talk.politics.mideast", "tpmideas"), ("talk.politics.misc", "tpmisc"),
          ("soc.culture.turkish", "scturk"), ("sci.astro", "sciastro"), ("junk", "junk")]


def make_batches(out, articles, per_batch):
    """Half the copies packed with LZW, half with gzip."""
    copies = max(2, -(-articles // CORPUS_SIZE))
    lzw = copies // 2
    for fmt, k, prefix in (("lzw", lzw, "a"), ("gzip", copies - lzw, "b")):
        subprocess.run([sys.executable, MKBATCH, "-o", out, "--copies", str(k), "--per-batch", str(per_batch),
                        "--format", fmt, "--prefix", prefix, ARTICLES], check=True, stdout=subprocess.DEVNULL)
    return copies * CORPUS_SIZE


def make_news_dir(root):
    """An empty newsbase for the demo groups, its rc files and environment."""
    news = os.path.join(root, "news")
    shutil.rmtree(root, ignore_errors=True)
    for d in (os.path.join(news, "newsbase"), os.path.join(root, "in"), os.path.join(root, "tmp")):
        os.makedirs(d)
    with open(os.path.join(news, "active"), "w") as f:
        for name, base in GROUPS:
            f.write("%s %s 00000000 00000000\n" % (name, base))
            for suffix in ("", ".IDX"):
                open(os.path.join(news, "newsbase", base + suffix), "w").close()
    open(os.path.join(news, "history"), "w").close()
    with open(os.path.join(root, "uupc.rc"), "w") as f:
        f.write("mailserv=uunet\nnodename=benchhost\nnewsdir=%s/in\ndomain=bench.example\ntempdir=%s/tmp\n"
                % (root, root))
    with open(os.path.join(root, "personal.rc"), "w") as f:
        f.write("mailbox=bench\nname=Bench\nOrganization=Bench\nEditor=true\nHome=%s\nSignature=sig\n"
                "Replyto=bench@bench.example\nAliases=aliases\n" % root)
    return {"UUPCNEWS": news, "WRENRDRC": os.path.join(root, "personal.rc"),
            "UUPCSYSRC": os.path.join(root, "uupc.rc"), "WRENFELD_ROOT": root}


def peak_rss_kb(pid, result, stop):
    """Samples the high-water mark of the process's resident memory."""
    path = "/proc/%d/status" % pid
    while not stop.is_set():
        try:
            with open(path) as f:
                for line in f:
                    if line.startswith("VmHWM:"):
                        result[0] = max(result[0], int(line.split()[1]))
        except OSError:
            return
        time.sleep(0.005)


def run_karto(bin_dir, root, batches, names):
    """Unpacks the batches into a fresh newsbase; gives seconds, peak RSS in kB, articles stored."""
    env = dict(os.environ, **make_news_dir(root))
    env["PATH"] = bin_dir + os.pathsep + env.get("PATH", "")
    env.pop("WRENFELD_FAULTS", None)
    for n in names:
        shutil.copyfile(os.path.join(batches, n), os.path.join(root, "in", n))
    os.sync()
    rss, stop = [0], threading.Event()
    start = time.perf_counter()
    p = subprocess.Popen([os.path.join(bin_dir, "karto")], env=env, cwd=root, stdout=subprocess.DEVNULL)
    sampler = threading.Thread(target=peak_rss_kb, args=(p.pid, rss, stop))
    sampler.start()
    code = p.wait()
    seconds = time.perf_counter() - start
    stop.set()
    sampler.join()
    if code != 0 or [n for n in os.listdir(os.path.join(root, "in")) if not n.startswith(".")]:
        sys.exit("karto_bench: karto failed (exit code %d)" % code)
    stored = 0
    with open(os.path.join(env["UUPCNEWS"], "active")) as f:
        for line in f:
            stored += int(line.split()[3])
    return seconds, rss[0], stored


def run_floor(bin_dir, root, batches, names):
    """Decompresses each batch and writes its bytes once with cat; gives seconds."""
    out = os.path.join(root, "floor")
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    script = 'for b in "$@"; do "$C" -d -c "$b" > "$O/x" || exit 1; cat "$O/x" >> "$O/all" || exit 1; done'
    env = dict(os.environ, C=os.path.join(bin_dir, "compress"), O=out)
    os.sync()
    start = time.perf_counter()
    subprocess.run(["bash", "-c", script, "floor"] + [os.path.join(batches, n) for n in names], env=env,
                   check=True)
    seconds = time.perf_counter() - start
    size = os.path.getsize(os.path.join(out, "all"))
    shutil.rmtree(out)
    return seconds, size


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", required=True, help="the directory of the built karto and compress")
    ap.add_argument("--articles", type=int, default=100000)
    ap.add_argument("--per-batch", type=int, default=500)
    ap.add_argument("--runs", type=int, default=3)
    a = ap.parse_args()
    bin_dir = os.path.abspath(a.bin)

    work = tempfile.mkdtemp(prefix="karto-bench-")
    try:
        batches = os.path.join(work, "batches")
        print("karto_bench: making batches ...", flush=True)
        articles = make_batches(batches, a.articles, a.per_batch)
        names = sorted(os.listdir(batches))
        packed = sum(os.path.getsize(os.path.join(batches, n)) for n in names)
        root = os.path.join(work, "site")

        tenth = names[: max(1, len(names) // 10)]
        _, small_rss, small_stored = run_karto(bin_dir, root, batches, tenth)

        karto_times, floor_times = [], []
        for i in range(a.runs):
            k, rss, stored = run_karto(bin_dir, root, batches, names)
            f, size = run_floor(bin_dir, root, batches, names)
            karto_times.append(k)
            floor_times.append(f)
            print("run %d: karto %.2f s, floor %.2f s" % (i + 1, k, f), flush=True)

        best_k, best_f = min(karto_times), min(floor_times)
        print("%d articles in %d batches (LZW and gzip), %.1f MB packed, %.1f MB unpacked"
              % (articles, len(names), packed / 1e6, size / 1e6))
        print("karto stored %d copies (cross-posts included)" % stored)
        print("best: karto %.2f s, floor %.2f s, ratio %.2f (target <= 1.50)" % (best_k, best_f, best_k / best_f))
        print("karto peak RSS: %.1f MB at %d copies stored, %.1f MB at %d"
              % (small_rss / 1024, small_stored, rss / 1024, stored))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
