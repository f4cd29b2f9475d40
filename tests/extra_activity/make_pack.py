#!/usr/bin/env python3
"""Makes the asset pack of the game with an extra activity, and checks its selection.

Usage: make_pack.py --pack PACK --cache CACHE --activities TABLE --out OUT
       make_pack.py --check OUT --activities TABLE

Only what follows from the list of activities is built again, by the pack build's own parts
(the layouts, and the pictures below "selection/"), with TABLE for the game's list; every other
file is a hard link to the game's pack PACK (CACHE is its build's cache, so only the pictures
that change are drawn). The pack's manifest is written last.

--check reads OUT back: one board per activity in the selection's scroll view, each on the
land, the land's picture as wide as the scroll view's content.
"""
import argparse
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys

ASSETS = pathlib.Path(__file__).resolve().parents[2] / "assets"
sys.path.insert(0, str(ASSETS))

import activity_table  # noqa: E402
import build_pack  # noqa: E402


def make(pack, cache, table, out):
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    for part, extra in (("layouts", []), ("pictures", ["--only", "selection/", "--no-sheet"])):
        r = subprocess.run([sys.executable, str(ASSETS / part / "build.py"), "--out", str(out),
                            "--cache", str(cache / part), "--activities", str(table)] + extra,
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.stderr.write(f"make_pack: the {part} part failed:\n{r.stdout}{r.stderr}")
            return 1
    for f in sorted(pack.rglob("*")):
        rel = f.relative_to(pack)
        target = out / rel
        if not f.is_file() or rel.as_posix() == build_pack.MANIFEST or target.exists():
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        try:
            os.link(f, target)
        except OSError:
            shutil.copyfile(f, target)
    print(f"make_pack: {build_pack.write_manifest(out)} files in {out}")
    return 0


def png_size(path):
    head = path.read_bytes()[:24]
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise ValueError(f"{path} is no PNG")
    return struct.unpack(">II", head[16:24])


def check(out, table):
    rows = activity_table.load(table)
    doc = json.loads((out / "SelectionScence.csb.json").read_text(encoding="utf-8"))
    scroll = next(n for n in doc["root"]["children"] if n.get("name") == "ScrollView")
    kids = {n.get("name"): n for n in scroll["children"]}
    inner_width = scroll["inner"][0]
    land_width, _ = png_size(out / "selection" / "land.png")
    land_x = kids["Land"]["position"][0]
    problems = []
    if land_width != inner_width or land_x != inner_width / 2:
        problems.append(f"the land ({land_width} wide at x {land_x}) does not cover the content ({inner_width} wide)")
    for a in rows:
        board = kids.get(a.board)
        if board is None or board.get("image") != a.board_picture:
            problems.append(f"{a.name} has no board {a.board} showing {a.board_picture}")
            continue
        w, _ = png_size(out / a.board_picture)
        x = board["position"][0]
        if not (0 <= x - w / 2 and x + w / 2 <= land_width):
            problems.append(f"{a.board} at x {x} is not on the land")
    if f"Button{len(rows) + 1}" in kids:
        problems.append("there are more boards than activities")
    for p in problems:
        print(f"make_pack: {p}")
    if not problems:
        print(f"make_pack: {len(rows)} boards on a land {land_width} wide")
    return 1 if problems else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--pack")
    ap.add_argument("--cache")
    ap.add_argument("--activities", required=True)
    ap.add_argument("--out")
    ap.add_argument("--check")
    args = ap.parse_args()
    if args.check:
        return check(pathlib.Path(args.check), args.activities)
    if not (args.pack and args.cache and args.out):
        ap.error("--pack, --cache and --out are needed to make a pack")
    return make(pathlib.Path(args.pack), pathlib.Path(args.cache), pathlib.Path(args.activities), pathlib.Path(args.out))


if __name__ == "__main__":
    sys.exit(main())
