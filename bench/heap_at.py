#!/usr/bin/env python3
"""The heap in use at chosen moments of a heaptrack recording, by who asked for it: the deepest
caller in the recorded program's own code (outside the standard library), and the library the
allocation was made in (swrast_dri.so: the GL driver). With two moments, what differs between
them. heaptrack's own peak tells only the highest moment of a run; this compares, say, the same
fade in the first loop and in a later one.

Usage: heap_at.py RECORDING.zst --peaks [N]           the N highest moments (10 ms apart at least)
       heap_at.py RECORDING.zst T1 [T2] [--top N]      seconds from the start, as --peaks prints them

Recorded, for instance, by
  xvfb-run -a heaptrack -o /tmp/tour build/bench/bench/bench_tour --child gl 2 tests/scripts/game
"""
import argparse
import collections
import subprocess
import sys


def read(path, moments):
    """Replays the recording; returns the live allocations at each moment (ms), a series of
    (ms, highest heap since the last moment) and what resolves a trace."""
    strings, ips, traces, sizes = [None], [None], [(0, 0)], []
    live = collections.Counter()
    taken, series = [], []
    program, heap, highest = "", 0, 0
    with subprocess.Popen(["zstdcat", path], stdout=subprocess.PIPE, text=True, errors="replace") as p:
        for line in p.stdout:
            kind, rest = line[:1], line[2:].rstrip("\n")
            if kind == "+":
                k = int(rest, 16)
                live[k] += 1
                heap += sizes[k][0]
                highest = max(highest, heap)
            elif kind == "-":
                k = int(rest, 16)
                live[k] -= 1
                heap -= sizes[k][0]
                if live[k] == 0:
                    del live[k]
            elif kind == "a":
                size, trace = rest.split()
                sizes.append((int(size, 16), int(trace, 16)))
            elif kind == "t":
                ip, parent = rest.split()
                traces.append((int(ip, 16), int(parent, 16)))
            elif kind == "i":
                f = rest.split()
                ips.append((int(f[0], 16), int(f[1], 16), int(f[2], 16) if len(f) > 2 else 0))
            elif kind == "s":
                strings.append(rest.split(" ", 1)[1] if " " in rest else "")
            elif kind == "X":
                program = rest.split(" ", 1)[0]
            elif kind == "c":
                ms = int(rest, 16)
                series.append((ms, highest))
                highest = heap
                while len(taken) < len(moments) and ms >= moments[len(taken)]:
                    taken.append(dict(live))
    return taken, series, (strings, ips, traces, sizes, program)


def caller(trace, names):
    strings, ips, traces, _, program = names
    ours, library = None, None
    while trace:
        ip, trace = traces[trace]
        _, module, function = ips[ip]
        module = strings[module] or "?" if module else "?"
        function = strings[function] or "" if function else ""
        if library is None and not any(n in module for n in ("libc.so", "libstdc++", "heaptrack")):
            library = module.rsplit("/", 1)[-1]
        if ours is None and module == program and function and not function.startswith(("std::", "void std::", "operator")):
            ours = function.split("(", 1)[0]
    return f"{ours or '(outside the program)'}  [{library or '?'}]"


def by_caller(allocations, names):
    out = collections.Counter()
    for k, n in allocations.items():
        size, trace = names[3][k]
        out[caller(trace, names)] += size * n
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("recording")
    ap.add_argument("moments", nargs="*", type=float)
    ap.add_argument("--peaks", nargs="?", const=20, type=int)
    ap.add_argument("--top", type=int, default=20)
    a = ap.parse_args()
    if a.peaks is None and not 1 <= len(a.moments) <= 2:
        ap.error("give one or two moments, or --peaks")
    moments = sorted(m * 1000 for m in a.moments)
    taken, series, names = read(a.recording, moments)
    if a.peaks is not None:
        for ms, highest in sorted(sorted(series, key=lambda s: -s[1])[: a.peaks]):
            print(f"{ms / 1000:9.2f} s  {highest / 1e6:7.2f} MB")
        return 0
    if len(taken) < len(moments):
        sys.exit("heap_at.py: the recording ends before that moment")
    heaps = [by_caller(t, names) for t in taken]
    for m, h in zip(moments, heaps):
        print(f"at {m / 1000:.2f} s: {sum(h.values()) / 1e6:.2f} MB")
    if len(heaps) == 1:
        for who, size in heaps[0].most_common(a.top):
            print(f"{size / 1e6:8.2f} MB  {who}")
    else:
        first, second = heaps
        for who in sorted(set(first) | set(second), key=lambda w: -abs(second[w] - first[w]))[: a.top]:
            print(f"{first[who] / 1e6:8.2f} {second[who] / 1e6:8.2f} {(second[who] - first[who]) / 1e6:+8.2f} MB  {who}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
