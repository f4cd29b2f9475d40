#!/usr/bin/env python3
"""Builds the asset pack: runs every part's build.py (assets/<part>/build.py) in parallel.

Each part is called as `build.py --out PACK --cache CACHE/<part>` and writes its files below
PACK by the exact names the game requests. Parts cache their own outputs.
"""
import argparse
import pathlib
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    args = ap.parse_args()
    here = pathlib.Path(__file__).resolve().parent
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    parts = sorted(p for p in here.glob("*/build.py"))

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
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
