#!/usr/bin/env python3
"""Headless speed: wall time of each game script (tests/scripts/game/*.script) run by the game
without a window, against the game time it covers (the virtual time of the last trace event).

Usage: headless_speed.py --game PATH [--scripts DIR] [--runs N]
Scripts named NAME.1.script, NAME.2.script ... run in order on one data folder, as in the tests.
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path


def groups(folder):
    out = {}
    for script in sorted(folder.glob("*.script")):
        name = re.sub(r"(\.[0-9]+)?\.script$", "", script.name)
        out.setdefault(name, []).append(script)
    return out


def run_group(game, scripts):
    """Wall seconds and game seconds of one run of the group (game time summed over its runs)."""
    wall = 0.0
    game_time = 0.0
    with tempfile.TemporaryDirectory() as data:
        for script in scripts:
            trace = Path(data) / "trace.jsonl"
            env = dict(os.environ, SDL_AUDIODRIVER="dummy")
            start = time.perf_counter()
            proc = subprocess.run([game, "--headless", "--script", str(script), "--trace", str(trace),
                                   "--data-dir", data, "--seed", "1"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            wall += time.perf_counter() - start
            last = 0.0
            if trace.exists():
                for line in trace.read_text().splitlines():
                    try:
                        last = max(last, float(json.loads(line).get("t", 0)))
                    except (ValueError, json.JSONDecodeError):
                        pass
            game_time += last
            if proc.returncode < 0:
                raise SystemExit(f"{script.name}: the game crashed (signal {-proc.returncode})")
    return wall, game_time


def main():
    here = Path(__file__).resolve().parent
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--scripts", default=str(here.parent / "tests" / "scripts" / "game"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--smoke", action="store_true", help="one run of the first script only")
    args = ap.parse_args()

    found = groups(Path(args.scripts))
    if not found:
        print("headless_speed: no scripts found")
        return 0
    if args.smoke:
        found = dict(list(found.items())[:1])
        args.runs = 1
    print("| script | game time s | wall time s (median) | game seconds per wall second |")
    print("|---|---:|---:|---:|")
    rows = []
    for name, scripts in found.items():
        walls, game_time = [], 0.0
        for _ in range(args.runs):
            wall, game_time = run_group(args.game, scripts)
            walls.append(wall)
        wall = statistics.median(walls)
        rows.append((game_time, name, wall))
        print(f"| {name} | {game_time:.2f} | {wall:.3f} | {game_time / wall if wall else 0:.0f} |")
    game_time, name, wall = max(rows)
    print(f"\nlongest script: {name}, {game_time:.2f} s of game time in {wall:.3f} s of wall time "
          f"({game_time / wall if wall else 0:.0f} times real time)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
