#!/usr/bin/env python3
"""Writes the game's nine particle files and their textures into the pack.

Called as `build.py --out PACK --cache CACHE`. Particle files are XML property lists in the
format particle editors export; every "textureFileName" is a path from the pack root
("particles/star.png"), which the game's file lookup resolves from anywhere. Textures are
white or lightly tinted soft shapes drawn with numpy and written as RGBA PNG (straight
alpha), so each system's start/finish colours tint them.

Outputs are small and cheap, so they are always regenerated; a file is only rewritten when
its bytes change, which keeps time stamps (and the pack check) stable.
"""
import argparse
import pathlib
import struct
import sys
import zlib

import numpy as np

GL_ONE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA = 1, 770, 771
ADDITIVE = (GL_SRC_ALPHA, GL_ONE)
OVER = (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)

# ---- textures --------------------------------------------------------------------------

SIZE = 64


def _grid(size=SIZE):
    c = (np.arange(size) + 0.5) / size * 2 - 1
    x, y = np.meshgrid(c, -c)
    return x, y


def tex_dot():
    """Soft round glow."""
    x, y = _grid()
    r = np.hypot(x, y)
    a = np.clip(1 - r, 0, 1) ** 1.8
    return np.ones_like(a), np.ones_like(a), np.ones_like(a), a


def tex_star():
    """Five-pointed star with a soft glow around it."""
    x, y = _grid()
    r = np.hypot(x, y)
    th = np.arctan2(x, y)
    # Star outline: radius swings between the inner and outer radius five times round.
    k = np.abs(((th / (2 * np.pi / 5)) % 1.0) - 0.5) * 2  # 1 at points, 0 between
    edge = 0.38 + 0.55 * k ** 2
    body = np.clip((edge - r) / 0.06 + 0.5, 0, 1)
    glow = np.clip(1 - r, 0, 1) ** 3 * 0.45
    a = np.maximum(body, glow)
    return np.ones_like(a), np.ones_like(a), np.ones_like(a), a


def tex_drop():
    """A falling water drop: a narrow vertical streak, rounder at the bottom."""
    x, y = _grid()
    w = 0.10 + 0.14 * np.clip((0.2 - y) / 1.0, 0, 1)
    a = np.clip(1 - (np.abs(x) / w) ** 2, 0, 1) * np.clip((0.9 - np.abs(y + 0.05)) / 0.15, 0, 1)
    shade = 0.8 + 0.2 * np.clip(-x / 0.2, 0, 1)
    return shade, shade, np.ones_like(a), a


def tex_hay():
    """A dry hay stalk: a thin slanted straw with a darker core, straw yellow."""
    x, y = _grid()
    d = np.abs(x * 0.42 - y * 0.91 + 0.02 * np.sin(6 * y))  # distance from the slanted axis
    along = np.abs(x * 0.91 + y * 0.42)
    a = np.clip((0.085 - d) / 0.03, 0, 1) * np.clip((0.92 - along) / 0.08, 0, 1)
    core = 1 - 0.25 * np.clip((0.03 - d) / 0.03, 0, 1)
    return 0.93 * core, 0.80 * core, 0.38 * core, a


def tex_hair():
    """A short curved hair clipping; white so the system's colour gives its tint."""
    x, y = _grid()
    # A gentle arc: distance from a circle of radius 1.3 centred off to the side.
    d = np.abs(np.hypot(x - 1.3, y) - 1.3)
    a = np.clip((0.08 - d) / 0.03, 0, 1) * np.clip((0.85 - np.abs(y)) / 0.1, 0, 1)
    return np.ones_like(a), np.ones_like(a), np.ones_like(a), a


TEXTURES = {
    "particles/dot.png": tex_dot,
    "particles/star.png": tex_star,
    "particles/drop.png": tex_drop,
    "particles/hay.png": tex_hay,
    "particles/hair.png": tex_hair,
}


def png_bytes(rgba) -> bytes:
    r, g, b, a = (np.clip(c, 0, 1) for c in rgba)
    img = np.stack([r, g, b, a], axis=-1)
    img = np.round(img * 255).astype(np.uint8)
    h, w = img.shape[:2]
    raw = b"".join(b"\x00" + img[row].tobytes() for row in range(h))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# ---- particle systems ------------------------------------------------------------------

BASE = {
    "emitterType": 0, "duration": -1.0, "maxParticles": 50, "emissionRate": 0.0,
    "particleLifespan": 1.0, "particleLifespanVariance": 0.0,
    "angle": 90.0, "angleVariance": 0.0, "speed": 0.0, "speedVariance": 0.0,
    "gravityx": 0.0, "gravityy": 0.0,
    "radialAcceleration": 0.0, "radialAccelVariance": 0.0,
    "tangentialAcceleration": 0.0, "tangentialAccelVariance": 0.0,
    "startParticleSize": 32.0, "startParticleSizeVariance": 0.0,
    "finishParticleSize": 32.0, "finishParticleSizeVariance": 0.0,
    "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 0.0, "rotationEndVariance": 0.0,
    "sourcePositionx": 0.0, "sourcePositiony": 0.0,
    "sourcePositionVariancex": 0.0, "sourcePositionVariancey": 0.0,
    "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0,
    "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
    "blendFuncSource": OVER[0], "blendFuncDestination": OVER[1],
}


def colors(start, finish, start_var=(0, 0, 0, 0), finish_var=(0, 0, 0, 0)):
    out = {}
    for prefix, vals in (("startColor", start), ("finishColor", finish),
                         ("startColorVariance", start_var), ("finishColorVariance", finish_var)):
        for ch, v in zip(("Red", "Green", "Blue", "Alpha"), vals):
            out[prefix + ch] = float(v)
    return out


def system(texture, blend, **kw):
    d = dict(BASE)
    d.update(kw)
    d["blendFuncSource"], d["blendFuncDestination"] = blend
    d["textureFileName"] = texture
    if not d["emissionRate"]:
        d["emissionRate"] = d["maxParticles"] / max(d["particleLifespan"], 1e-3)
    return d


SYSTEMS = {
    # Main menu: stars twinkling around the title, endless.
    "particles/stars.plist": system(
        "particles/star.png", ADDITIVE, maxParticles=36, particleLifespan=1.6, particleLifespanVariance=0.6,
        speed=8, speedVariance=6, angleVariance=180,
        startParticleSize=34, startParticleSizeVariance=14, finishParticleSize=4,
        rotationStart=0, rotationStartVariance=45, rotationEnd=120, rotationEndVariance=60,
        sourcePositionVariancex=210, sourcePositionVariancey=90,
        **colors((1.0, 0.95, 0.6, 1.0), (1.0, 0.85, 0.3, 0.0), (0.0, 0.05, 0.3, 0.0))),
    # Selection: a warm flare over the chosen board, endless until the scene changes.
    "mainMenu/endFlare.plist": system(
        "particles/dot.png", ADDITIVE, maxParticles=160, particleLifespan=0.7, particleLifespanVariance=0.25,
        speed=150, speedVariance=50, angleVariance=180, gravityy=60,
        startParticleSize=46, startParticleSizeVariance=16, finishParticleSize=8, finishParticleSizeVariance=4,
        sourcePositionVariancex=20, sourcePositionVariancey=20,
        **colors((1.0, 0.85, 0.35, 0.9), (1.0, 0.45, 0.1, 0.0), (0.0, 0.1, 0.2, 0.1))),
    # Reward burst: one short puff of colourful stars that fall with gravity.
    "particles/explosion.plist": system(
        "particles/star.png", ADDITIVE, duration=0.25, maxParticles=220, emissionRate=880,
        particleLifespan=1.3, particleLifespanVariance=0.4,
        speed=300, speedVariance=220, angleVariance=180, gravityy=-420,
        startParticleSize=40, startParticleSizeVariance=14, finishParticleSize=10, finishParticleSizeVariance=4,
        rotationStart=0, rotationStartVariance=90, rotationEnd=360, rotationEndVariance=180,
        **colors((0.85, 0.75, 0.5, 1.0), (0.9, 0.8, 0.6, 0.0), (0.15, 0.25, 0.5, 0.0))),
    # Finger sparkle: small twinkles trailing the touch, endless while the finger is down.
    "particles/tinyExp.plist": system(
        "particles/star.png", ADDITIVE, maxParticles=70, particleLifespan=0.55, particleLifespanVariance=0.2,
        speed=70, speedVariance=35, angleVariance=180,
        startParticleSize=22, startParticleSizeVariance=8, finishParticleSize=3,
        rotationEnd=180, rotationEndVariance=90, sourcePositionVariancex=6, sourcePositionVariancey=6,
        **colors((1.0, 1.0, 0.8, 1.0), (0.6, 0.9, 1.0, 0.0), (0.0, 0.1, 0.2, 0.0))),
    # Hut painting: red paint spraying down from the brush tip.
    "hutmaking/red.plist": system(
        "particles/dot.png", OVER, maxParticles=90, particleLifespan=0.5, particleLifespanVariance=0.15,
        angle=270, angleVariance=25, speed=130, speedVariance=40, gravityy=-420,
        startParticleSize=16, startParticleSizeVariance=6, finishParticleSize=8, finishParticleSizeVariance=3,
        sourcePositionVariancex=8, sourcePositionVariancey=4,
        **colors((0.86, 0.12, 0.10, 1.0), (0.75, 0.05, 0.05, 0.5), (0.08, 0.05, 0.05, 0.0))),
    # Feeding: rain over the whole width from just above the top edge, endless.
    "HorseEating/Rain.plist": system(
        "particles/drop.png", OVER, maxParticles=420, emissionRate=330,
        particleLifespan=1.25, particleLifespanVariance=0.15,
        angle=265, angleVariance=3, speed=640, speedVariance=80, gravityy=-200,
        startParticleSize=26, startParticleSizeVariance=6, finishParticleSize=26, finishParticleSizeVariance=6,
        rotationStart=-5, rotationEnd=-5, sourcePositionVariancex=540, sourcePositionVariancey=10,
        **colors((0.75, 0.85, 1.0, 0.75), (0.75, 0.85, 1.0, 0.55), (0.05, 0.05, 0.0, 0.1))),
    # Feeding: hay stalks tumbling out of the basket (its texture turns green for the grass).
    "HorseEating/grassfallen.plist": system(
        "particles/hay.png", OVER, maxParticles=90, particleLifespan=1.0, particleLifespanVariance=0.3,
        angle=270, angleVariance=30, speed=70, speedVariance=35, gravityy=-380,
        startParticleSize=30, startParticleSizeVariance=8, finishParticleSize=26, finishParticleSizeVariance=6,
        rotationStart=0, rotationStartVariance=180, rotationEnd=200, rotationEndVariance=180,
        sourcePositionVariancex=32, sourcePositionVariancey=10,
        **colors((1.0, 1.0, 1.0, 1.0), (1.0, 1.0, 1.0, 0.7), (0.0, 0.0, 0.0, 0.0))),
    # Spa: water spraying down out of the shower head.
    "Spa/showerdrop.plist": system(
        "particles/drop.png", OVER, maxParticles=160, particleLifespan=0.6, particleLifespanVariance=0.15,
        angle=255, angleVariance=20, speed=320, speedVariance=60, gravityy=-520,
        startParticleSize=16, startParticleSizeVariance=5, finishParticleSize=10, finishParticleSizeVariance=3,
        rotationStart=-15, rotationEnd=-15, sourcePositionVariancex=12, sourcePositionVariancey=4,
        **colors((0.85, 0.93, 1.0, 0.95), (0.8, 0.9, 1.0, 0.3), (0.05, 0.03, 0.0, 0.05))),
    # Spa: cut hair falling and curling away from the scissors.
    "Spa/haritrimarpartical.plist": system(
        "particles/hair.png", OVER, maxParticles=70, particleLifespan=1.2, particleLifespanVariance=0.35,
        angle=270, angleVariance=60, speed=90, speedVariance=40, gravityy=-300,
        startParticleSize=26, startParticleSizeVariance=8, finishParticleSize=22, finishParticleSizeVariance=6,
        rotationStart=0, rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
        sourcePositionVariancex=10, sourcePositionVariancey=10,
        **colors((0.60, 0.34, 0.18, 1.0), (0.54, 0.29, 0.16, 0.7), (0.08, 0.05, 0.03, 0.0))),
}

INTEGER_KEYS = {"emitterType", "maxParticles", "blendFuncSource", "blendFuncDestination"}


def plist_bytes(d: dict) -> bytes:
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for k in sorted(d):
        v = d[k]
        lines.append(f"\t<key>{k}</key>")
        if isinstance(v, str):
            lines.append(f"\t<string>{v}</string>")
        elif k in INTEGER_KEYS:
            lines.append(f"\t<integer>{int(v)}</integer>")
        else:
            lines.append(f"\t<real>{float(v):g}</real>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines).encode()


def write_if_changed(path: pathlib.Path, data: bytes) -> bool:
    if path.exists() and path.read_bytes() == data:
        return False
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_suffix(path.suffix + ".part")
    tmp.write_bytes(data)
    tmp.replace(path)
    return True


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    written = 0
    for name, draw in TEXTURES.items():
        written += write_if_changed(out / name, png_bytes(draw()))
    for name, d in SYSTEMS.items():
        if d["textureFileName"] not in TEXTURES:
            sys.stderr.write(f"{name}: texture {d['textureFileName']} is not drawn here\n")
            return 1
        written += write_if_changed(out / name, plist_bytes(d))
    print(f"particles: {len(SYSTEMS)} systems, {len(TEXTURES)} textures ({written} written)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
