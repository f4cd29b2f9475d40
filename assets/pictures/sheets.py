"""Contact sheet and mock screens, written next to the pack to check the look and the placements.

A mock screen places pack pictures the way a scene does (centre anchor unless given, y up, optional
scale, rotation and opacity) and renders the result with rsvg-convert.
"""
import math
import pathlib
import subprocess

import mocks
from style import f


def _render(svg_path, png_path, w=None):
    cmd = ["rsvg-convert", "-f", "png", "-o", str(png_path)]
    if w:
        cmd[1:1] = ["-w", str(w)]
    subprocess.run(cmd + [str(svg_path)], check=False, capture_output=True)


def contact_sheet(pics, out, dest):
    """Every single picture and the first frame of every sequence, each in a labelled cell."""
    names = []
    seen = set()
    for n in sorted(pics):
        stem = n.rsplit("/", 1)
        if len(stem) == 2 and stem[1][:-4].isdigit() and int(stem[1][:-4]) > 1 and \
                any(k in n for k in ("/horse/", "/lips/", "/tap/", "/water/", "/injection/", "/Scissor/")):
            continue
        if n in seen:
            continue
        seen.add(n)
        names.append(n)
    cell, cols = 150, 12
    rows = math.ceil(len(names) / cols)
    W, H = cell * cols, (cell + 16) * rows
    rel = pathlib.Path(out.name)
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W}" height="{H}">',
             f'<rect width="{W}" height="{H}" fill="#c8c8c8"/>']
    for i, n in enumerate(names):
        p = pics[n]
        x, y = (i % cols) * cell, (i // cols) * (cell + 16)
        s = min((cell - 10) / p.w, (cell - 10) / p.h, 1.0)
        w, h = p.w * s, p.h * s
        fill = "#e4e4e4" if (i + i // cols) % 2 else "#d6d6d6"
        parts.append(f'<rect x="{x}" y="{y}" width="{cell}" height="{cell + 16}" fill="{fill}"/>')
        parts.append(f'<image x="{f(x + (cell - w) / 2)}" y="{f(y + (cell - h) / 2)}" width="{f(w)}" height="{f(h)}"'
                     f' xlink:href="{rel / n}"/>')
        label = n if len(n) < 30 else "…" + n[-28:]
        parts.append(f'<text x="{x + 3}" y="{y + cell + 11}" font-family="DejaVu Sans" font-size="9">{label}'
                     f' {p.w}x{p.h}</text>')
    parts.append("</svg>")
    svg = dest / "pictures-contact-sheet.svg"
    svg.write_text("".join(parts))
    _render(svg, dest / "pictures-contact-sheet.png")


def mock_screen(pics, out, dest, name, items):
    """items: (picture, x, y, options) with options anchor (ax, ay), scale, rot, opacity, parent."""
    rel = pathlib.Path(out.name)
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="960" height="640">',
             '<rect width="960" height="640" fill="#202020"/>']

    def place(n, x, y, o, parent=""):
        p = pics.get(n)
        if p is None:
            return ""
        ax, ay = o.get("anchor", (0.5, 0.5))
        s = o.get("scale", 1.0)
        rot = o.get("rot", 0.0)
        op = o.get("opacity", 1.0)
        kids = "".join(place(k[0], k[1], k[2], k[3] if len(k) > 3 else {}, "child") for k in o.get("children", []))
        # y up: the node's origin is its bottom-left; children are placed in that frame
        inner = (f'<image x="0" y="0" width="{p.w}" height="{p.h}" xlink:href="{rel / n}" opacity="{op}"/>')
        below = "".join(place(k[0], k[1], k[2], k[3] if len(k) > 3 else {}, "child")
                        for k in o.get("behind", []))
        # page coordinates: origin at top-left of the picture's own page
        body = (f'<g transform="translate({f(x)} {f(-y)}) rotate({f(rot)}) scale({f(s)})'
                f' translate({f(-ax * p.w)} {f(-(1 - ay) * p.h)})">'
                f'<g transform="translate(0 {p.h})">{below}</g>{inner}<g transform="translate(0 {p.h})">{kids}</g></g>')
        return body
    for it in items:
        n, x, y = it[0], it[1], it[2]
        o = it[3] if len(it) > 3 else {}
        parts.append(f'<g transform="translate(0 640)">{place(n, x, y, o)}</g>')
    parts.append("</svg>")
    svg = dest / f"pictures-mock-{name}.svg"
    svg.write_text("".join(parts))
    _render(svg, dest / f"pictures-mock-{name}.png")


def write_all(pics, out, cache):
    dest = out.parent
    contact_sheet(pics, out, dest)
    for name, items in mocks.SCREENS.items():
        mock_screen(pics, out, dest, name, items)
