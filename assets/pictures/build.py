#!/usr/bin/env python3
"""Draws every picture of the game into the asset pack.

Usage: build.py --out PACK --cache CACHE [--only SUBSTRING] [--no-sheet] [--activities TABLE]

Each picture is written as SVG text by the modules beside this file, rasterised with rsvg-convert
in parallel and cached by the hash of its SVG text, so a rebuild redoes only changed pictures.
A contact sheet and a few mock screens are written next to the pack (PACK/../pictures-*.png) to
check the look and the placements; they are not part of the pack.
"""
import argparse
import hashlib
import json
import os
import pathlib
import shutil
import subprocess
import sys
import threading
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
sys.path.insert(1, str(HERE.parent))

import activity_table  # noqa: E402
import registry  # noqa: E402

RENDER_VERSION = "1"


def usable_cpus() -> int:
    """CPUs this process may keep busy: its affinity mask, lowered by a cgroup CPU quota
    (v2 cpu.max, v1 cpu.cfs_quota_us / cpu.cfs_period_us) of its group or one above it."""
    cpus = float(len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1))
    root = pathlib.Path("/sys/fs/cgroup")
    try:
        lines = pathlib.Path("/proc/self/cgroup").read_text().splitlines()
    except OSError:
        lines = []
    for line in lines:
        parts = line.split(":", 2)
        if len(parts) != 3:
            continue
        controllers, path = parts[1], pathlib.PurePosixPath(parts[2])
        if controllers and "cpu" not in controllers.split(","):
            continue
        base = root if not controllers else next((root / m for m in (controllers, "cpu") if (root / m).exists()), None)
        if base is None:
            continue
        for group in [path, *path.parents]:
            d = base / str(group).lstrip("/")
            try:
                if not controllers:
                    quota, period = (d / "cpu.max").read_text().split()[:2]
                    if quota == "max":
                        continue
                else:
                    quota, period = (d / "cpu.cfs_quota_us").read_text(), (d / "cpu.cfs_period_us").read_text()
                q, p = float(quota), float(period)
            except (OSError, ValueError):
                continue
            if q > 0 and p > 0:
                cpus = min(cpus, q / p)
    return max(1, -int(-cpus // 1))


def render_one(job):
    name, w, h, svg, cache = job
    key = hashlib.sha256(f"{RENDER_VERSION}|{w}x{h}|{svg}".encode()).hexdigest()[:32]
    target = cache / f"{key}.png"
    if target.exists():
        return name, target, False, None
    tmp = cache / f"{key}.{os.getpid()}.{threading.get_ident()}.tmp.png"
    r = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", str(tmp)],
                       input=svg.encode(), capture_output=True)
    if r.returncode != 0 or not tmp.exists():
        return name, None, False, r.stderr.decode(errors="replace")[:400]
    os.replace(tmp, target)
    return name, target, True, None


def install(src, dst):
    """Copies a cached picture into the pack unless the same file is already there."""
    dst.parent.mkdir(parents=True, exist_ok=True)
    try:
        if dst.stat().st_size == src.stat().st_size and dst.read_bytes() == src.read_bytes():
            return
    except FileNotFoundError:
        pass
    shutil.copyfile(src, dst)


def _edge(job):
    import geometry
    name, src = job
    return name, src, geometry.edge_problem(name, src)


def edge_checks(rendered, workers):
    """Looks for drawings cut off at the picture's edge; results are kept beside the cached picture."""
    todo, found = [], []
    import geometry
    for name, src in rendered.items():
        if geometry.edge_exempt(name):
            continue
        mark = src.with_suffix(".chk")
        if mark.exists():
            text = mark.read_text()
            if text:
                found.append(f"{name}: {text}")
        else:
            todo.append((name, src))
    if todo:
        with ProcessPoolExecutor(max_workers=workers) as pool:
            for name, src, text in pool.map(_edge, todo, chunksize=8):
                src.with_suffix(".chk").write_text(text)
                if text:
                    found.append(f"{name}: {text}")
    return sorted(set(found))


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--only", default="", help="build only pictures whose name contains this text")
    ap.add_argument("--no-sheet", action="store_true", help="skip the contact sheet and mock screens")
    ap.add_argument("--strict", action="store_true", help="fail when a check finds a problem")
    ap.add_argument("--activities", help="the activity table to draw the selection's boards from (default: the game's)")
    args = ap.parse_args()
    try:
        activity_table.choose(args.activities)
    except activity_table.TableError as e:
        sys.stderr.write(f"pictures: {e}\n")
        return 1
    out = pathlib.Path(args.out).resolve()
    cache = pathlib.Path(args.cache).resolve()
    cache.mkdir(parents=True, exist_ok=True)

    try:
        pics = registry.collect()
    except ValueError as e:
        sys.stderr.write(f"pictures: {e}\n")
        return 1
    problems = registry.check(pics)
    for p in problems:
        print(f"pictures: warning: {p}")
    jobs = [(n, p.w, p.h, p.svg, cache) for n, p in sorted(pics.items()) if args.only in n]
    built = 0
    failed = []
    rendered = {}
    workers = max(2, usable_cpus())
    with ThreadPoolExecutor(max_workers=workers) as pool:
        for name, src, fresh, err in pool.map(render_one, jobs):
            if src is None:
                failed.append(name)
                sys.stderr.write(f"pictures: cannot render {name}: {err}\n")
                continue
            built += fresh
            rendered[name] = src
            install(src, out / name)
    print(f"pictures: {len(jobs)} pictures, {built} rendered, {len(jobs) - built - len(failed)} from cache")
    if failed:
        return 1
    edge = edge_checks(rendered, workers)
    for p in edge:
        print(f"pictures: warning: {p}")
    if args.strict and (problems or edge):
        return 1
    if not args.no_sheet and not args.only:
        import sheets
        sheets.write_all(pics, out, cache)
    return 0


if __name__ == "__main__":
    sys.exit(main())
