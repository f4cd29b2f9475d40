#!/usr/bin/env python3
"""Lays out the web build's site.

  web_site.py pack --pack PACK --out SITE/pack.bin
      The asset pack as one archive: b"HCP1", the length of the index (4 bytes, little-endian),
      the index as JSON ([[path, size], ...], paths relative to the pack, sorted), then every
      file's bytes in the index's order. The page unpacks it into the program's file system.

  web_site.py page --page DIR --pack PACK --site SITE --version V
      Copies the page's files and the game's icons into SITE and writes SITE/sw.js from
      DIR/sw.js.in with the list of files to cache and a version naming their contents, so a
      new build replaces the cache on the next visit.
"""
import argparse
import hashlib
import json
import pathlib
import shutil
import struct
import sys

ICON_SIZES = (48, 64, 128, 256, 512)
# What the service worker caches, besides the icons.
SITE_FILES = ("index.html", "horsecare-page.js", "horsecare.js", "horsecare.wasm", "pack.bin",
              "manifest.webmanifest", "horsecare-page.css")


def write_if_changed(path: pathlib.Path, data: bytes) -> None:
    if path.exists() and path.read_bytes() == data:
        return
    tmp = path.with_suffix(path.suffix + ".tmp")
    tmp.write_bytes(data)
    tmp.replace(path)


def pack(args) -> int:
    root = pathlib.Path(args.pack)
    if not root.is_dir():
        print(f"web_site: no asset pack in {root}", file=sys.stderr)
        return 1
    files = sorted(p for p in root.rglob("*") if p.is_file())
    index = [[p.relative_to(root).as_posix(), p.stat().st_size] for p in files]
    head = json.dumps(index, separators=(",", ":")).encode()
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_suffix(".tmp")
    with tmp.open("wb") as f:
        f.write(b"HCP1" + struct.pack("<I", len(head)) + head)
        for p in files:
            f.write(p.read_bytes())
    tmp.replace(out)
    return 0


def page(args) -> int:
    page_dir = pathlib.Path(args.page)
    site = pathlib.Path(args.site)
    icons = pathlib.Path(args.pack) / "icons"
    (site / "icons").mkdir(parents=True, exist_ok=True)
    for f in page_dir.iterdir():
        if f.is_file() and f.name != "sw.js.in":
            write_if_changed(site / f.name, f.read_bytes())
    cached = list(SITE_FILES)
    for size in ICON_SIZES:
        name = f"horsecare-{size}.png"
        write_if_changed(site / "icons" / name, (icons / name).read_bytes())
        cached.append(f"icons/{name}")
    write_if_changed(site / "icons" / "horsecare.svg", (icons / "horsecare.svg").read_bytes())
    cached.append("icons/horsecare.svg")
    missing = [c for c in cached if not (site / c).is_file()]
    if missing:
        print(f"web_site: missing from the site: {', '.join(missing)}", file=sys.stderr)
        return 1
    digest = hashlib.sha256(args.version.encode())
    for c in cached:
        digest.update(c.encode() + b"\0" + hashlib.sha256((site / c).read_bytes()).digest())
    version = f"{args.version}-{digest.hexdigest()[:12]}"
    worker = (page_dir / "sw.js.in").read_text()
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + cached))
    write_if_changed(site / "sw.js", worker.encode())
    write_if_changed(site / "version.txt", (version + "\n").encode())
    return 0


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("pack")
    p.add_argument("--pack", required=True)
    p.add_argument("--out", required=True)
    p = sub.add_parser("page")
    p.add_argument("--page", required=True)
    p.add_argument("--pack", required=True)
    p.add_argument("--site", required=True)
    p.add_argument("--version", required=True)
    args = parser.parse_args()
    return pack(args) if args.command == "pack" else page(args)


if __name__ == "__main__":
    sys.exit(main())
