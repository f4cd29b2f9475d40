#!/usr/bin/env python3
"""Draws the game's icon: the horse's head from the game's own drawing, on a round sky badge.

Called as `build.py --out PACK --cache CACHE`. Writes PACK/icons/horsecare.svg (the scalable
icon) and PACK/icons/horsecare-N.png for N in SIZES. The install renames them to the
application id in the hicolor icon theme; the window shows PACK/icons/horsecare-128.png.

The head is cropped from the standing horse and drawn with a thicker outline than in the
scenes, so that it still reads at 48 pixels.
"""
import argparse
import hashlib
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "pictures"))

import characters as ch  # noqa: E402
from style import INK, PAL, Canvas, dark, light  # noqa: E402

SIZES = (48, 64, 128, 256, 512)
RENDER_VERSION = "1"
UNIT = 512


def icon_svg() -> str:
    c = Canvas(UNIT, UNIT, sw=16.0)
    # the badge: sky fading into a grass rim
    c.circle(256, 262, 236, dark(PAL["grass"], 0.35), stroke=False)
    c.circle(256, 252, 236, c.vgrad(light(PAL["sky"], 0.45), PAL["grass_light"]), sw=12.0)
    # head and neck of the standing horse: centred on the horse's cheek
    clip = c.uid("badge")
    c.defs.append(f'<clipPath id="{clip}"><circle cx="256" cy="252" r="230"/></clipPath>')
    c.begin(extra=f'clip-path="url(#{clip})"')
    s = 1.2
    F = ch.HorseFrame(c, ox=256 - 150 * s, oy=512 - 236 - 436 * s, s=s)
    ch.horse(c, F, eye="open")
    c.end()
    c.circle(256, 252, 236, "none", stroke=INK, sw=12.0)
    return c.svg()


def render(svg: str, size: int, cache: pathlib.Path) -> pathlib.Path:
    key = hashlib.sha256(f"{RENDER_VERSION}|{size}|{svg}".encode()).hexdigest()[:32]
    target = cache / f"{key}.png"
    if not target.exists():
        tmp = cache / f"{key}.{os.getpid()}.tmp.png"
        subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-f", "png", "-o", str(tmp)],
                       input=svg.encode(), check=True, capture_output=True)
        os.replace(tmp, target)
    return target


def write_if_changed(path: pathlib.Path, data: bytes) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    if path.exists() and path.read_bytes() == data:
        return
    tmp = path.with_suffix(path.suffix + ".part")
    tmp.write_bytes(data)
    os.replace(tmp, path)


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    args = ap.parse_args()
    out = pathlib.Path(args.out) / "icons"
    cache = pathlib.Path(args.cache)
    cache.mkdir(parents=True, exist_ok=True)
    svg = icon_svg()
    write_if_changed(out / "horsecare.svg", (svg + "\n").encode())
    for size in SIZES:
        write_if_changed(out / f"horsecare-{size}.png", render(svg, size, cache).read_bytes())
    print(f"icons: {len(SIZES)} sizes and the scalable icon")
    return 0


if __name__ == "__main__":
    sys.exit(main())
