#!/usr/bin/env python3
"""Markdown tables of the string benchmark: one row per function and alignment, one column per
size, giving the kest/peer time ratio.

  table.py [--times] < run-pair-output     ratios of the medians that run-pair printed
  table.py [--times] --best WORKDIR        ratios of the best run of each side, from the raw
                                           outputs run-pair leaves in WORKDIR (strings.kest.N,
                                           strings.peer.N)

--times adds the nanoseconds per call of kest and the peer to each cell."""
import glob
import sys

args = sys.argv[1:]
times = "--times" in args
rows, sizes, order = {}, [], []


def add(name, k, p):
    fn, al, size = name.split(".")
    size = int(size)
    key = (fn, al)
    if key not in rows:
        rows[key] = {}
        order.append(key)
    if size not in sizes:
        sizes.append(size)
    rows[key][size] = (k, p, k / p if p else float("nan"))


if "--best" in args:
    work = args[args.index("--best") + 1]
    best = {"kest": {}, "peer": {}}
    names = []
    for side in best:
        for f in sorted(glob.glob(f"{work}/strings.{side}.[0-9]*")):
            for line in open(f):
                parts = line.split("\t")
                if len(parts) != 2:
                    continue
                name, v = parts[0], int(parts[1]) / 1000
                if name not in names:
                    names.append(name)
                best[side][name] = min(v, best[side].get(name, v))
    for name in names:
        if name in best["kest"] and name in best["peer"]:
            add(name, best["kest"][name], best["peer"][name])
else:
    for line in sys.stdin:
        parts = line.split()
        if len(parts) != 4 or parts[0].count(".") != 2:
            continue
        add(parts[0], float(parts[1]), float(parts[2]))


def label(n):
    return f"{n >> 20} MiB" if n >= 1 << 20 else f"{n >> 10} KiB" if n >= 1 << 10 else str(n)


first = {}
for k in order:
    first.setdefault(k[0], len(first))
order.sort(key=lambda k: (first[k[0]], k[1]))
print("| function | align | " + " | ".join(label(n) for n in sizes) + " |")
print("|---|---|" + "---:|" * len(sizes))
for fn, al in order:
    cells = []
    for n in sizes:
        if n not in rows[(fn, al)]:
            cells.append("")
            continue
        k, p, r = rows[(fn, al)][n]
        cells.append(f"{r:.2f} ({k:.0f}/{p:.0f})" if times else f"{r:.2f}")
    print(f"| {fn} | {al} | " + " | ".join(cells) + " |")
