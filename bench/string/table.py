#!/usr/bin/env python3
"""Turns the output of `run-pair bench/string/strings.c` into Markdown tables: one row per
function and alignment, one column per size, giving the kest/peer time ratio (and, with --times,
kest and peer nanoseconds per call)."""
import sys

times = "--times" in sys.argv
rows, sizes, order = {}, [], []
for line in sys.stdin:
    parts = line.split()
    if len(parts) != 4 or parts[0].count(".") != 2:
        continue
    fn, al, size = parts[0].split(".")
    size = int(size)
    key = (fn, al)
    if key not in rows:
        rows[key] = {}
        order.append(key)
    if size not in sizes:
        sizes.append(size)
    rows[key][size] = (float(parts[1]), float(parts[2]), float(parts[3]))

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
