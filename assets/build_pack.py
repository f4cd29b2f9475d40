#!/usr/bin/env python3
"""Builds the asset pack: runs every part's build.py (assets/<part>/build.py) in parallel.

Each part is called as `build.py --out PACK --cache CACHE/<part>` and writes its files below
PACK by the exact names the game requests. Parts cache their own outputs.

Last, PACK/pack-manifest.tsv lists every file of the pack with its size and CRC-32: the game
refuses to start on a pack that lacks one of them or holds a damaged one, rather than showing
blank scenes.
"""
import argparse
import os
import pathlib
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

MANIFEST = "pack-manifest.tsv"


def write_manifest(out: pathlib.Path) -> int:
    """Writes the list of pack files (path, size in bytes, CRC-32), sorted; returns how many."""
    rows = []
    for f in out.rglob("*"):
        rel = f.relative_to(out).as_posix()
        if f.is_file() and rel != MANIFEST and not rel.endswith(".part"):
            data = f.read_bytes()
            rows.append(f"{rel}\t{len(data)}\t{zlib.crc32(data):08x}\n")
    rows.sort()
    text = "# path\tbytes\tcrc32\n" + "".join(rows)
    target = out / MANIFEST
    if not target.exists() or target.read_text() != text:
        tmp = out / (MANIFEST + ".part")
        tmp.write_text(text)
        os.replace(tmp, target)
    return len(rows)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--part", action="append", default=[],
                    help="build only this part (a folder below assets/); may be repeated")
    args = ap.parse_args()
    here = pathlib.Path(__file__).resolve().parent
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    parts = sorted(p for p in here.glob("*/build.py"))
    if args.part:
        unknown = set(args.part) - {p.parent.name for p in parts}
        if unknown:
            sys.stderr.write(f"unknown part(s): {' '.join(sorted(unknown))}\n")
            return 2
        parts = [p for p in parts if p.parent.name in args.part]

    def run(script: pathlib.Path):
        cache = pathlib.Path(args.cache) / script.parent.name
        cache.mkdir(parents=True, exist_ok=True)
        cmd = [sys.executable, str(script), "--out", str(out), "--cache", str(cache)]
        r = subprocess.run(cmd, capture_output=True, text=True)
        return script.parent.name, r

    failed = False
    with ThreadPoolExecutor(max_workers=max(1, len(parts))) as pool:
        for name, r in pool.map(run, parts):
            sys.stdout.write(r.stdout)
            if r.returncode != 0:
                failed = True
                sys.stderr.write(f"asset part '{name}' failed ({r.returncode}):\n{r.stderr}\n")
    if failed:
        return 1
    if not args.part:
        print(f"pack: {write_manifest(out)} files listed in {MANIFEST}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
