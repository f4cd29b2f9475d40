"""The one look of the game: palette, outline width and the drawing helpers every picture uses.

Pictures are written as SVG in the usual y-down page coordinates. Positions that the game gives in
its own y-up coordinates (bottom-left origin) are converted with `Canvas.up(y)`.
"""
import math
import re

# Outline: one dark-brown, rounded line for the whole game.
INK = "#5b3a29"
STROKE = 5.0

PAL = {
    # nature
    "sky": "#8fd6f6", "sky_light": "#d6f1fc", "cloud": "#ffffff", "sun": "#ffd23f",
    "grass": "#8cc63f", "grass_dark": "#6aa532", "grass_light": "#b5e06a",
    "earth": "#c9955a", "earth_dark": "#a87342",
    "hay": "#f1c84b", "hay_dark": "#d9a62e", "leaf": "#5fb544", "leaf_dark": "#3f8f34",
    "water": "#6cc3ef", "water_dark": "#3d9ad6", "water_light": "#c8ecfb",
    # wood and stone
    "wood": "#cf8f4e", "wood_dark": "#a8672f", "wood_light": "#e8b274", "plank": "#dca066",
    "roof": "#d9553b", "roof_dark": "#b23e2a", "stone": "#b9b2a6", "stone_dark": "#958c80",
    "wall": "#f6e2b8", "wall_dark": "#e3c58e", "floor": "#e6c28a", "floor_dark": "#c9a065",
    # the horse
    "coat": "#d98e4f", "coat_light": "#f0b47a", "coat_dark": "#b86f35",
    "muzzle": "#f3cfa6", "mane": "#8a4b2a", "mane_light": "#a9653a", "hoof": "#6e4a36",
    # the boy
    "skin": "#f7cba5", "skin_dark": "#e9a983", "cheek": "#f59a8b", "hair": "#8b542b",
    "shirt": "#f26b3a", "shirt_dark": "#d4512a", "jeans": "#4d86c6", "jeans_dark": "#3a6aa4",
    "boot": "#7b4a2a",
    # bright accents
    "red": "#ec4b3c", "orange": "#f7931e", "yellow": "#ffd23f", "green": "#5cbf3a",
    "blue": "#3fa2e8", "purple": "#9b6ad6", "pink": "#f57fb2", "white": "#ffffff",
    "gold": "#ffcc33", "gold_dark": "#e0a020", "silver": "#d8dde3", "silver_dark": "#a9b1ba",
    "metal": "#c4ccd4", "metal_dark": "#8e98a3", "eye": "#3b2517",
}


def _hex(c):
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """Blends colour a towards colour b by t (0..1)."""
    ra, rb = _hex(a), _hex(b)
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ra, rb))


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def dark(c, t=0.25):
    return mix(c, "#3a2418", t)


def f(v):
    """Short number text for SVG."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points):
    return " ".join(f"{f(x)},{f(y)}" for x, y in points)


def smooth_path(points, closed=True):
    """A smooth closed (or open) curve through the points (Catmull-Rom turned into cubic Beziers)."""
    n = len(points)
    if n < 3:
        return "M" + " L".join(f"{f(x)},{f(y)}" for x, y in points)
    d = [f"M{f(points[0][0])},{f(points[0][1])}"]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if closed or i > 0 else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{f(c1[0])},{f(c1[1])} {f(c2[0])},{f(c2[1])} {f(p2[0])},{f(p2[1])}")
    if closed:
        d.append("Z")
    return " ".join(d)


def smooth_part(points, i0, i1):
    """The open piece of the closed smooth curve through points from point i0 to point i1 (exact same curve)."""
    full = smooth_path(points, closed=True)
    segs = full.split(" C")[1:]
    n = len(points)
    out = [f"M{f(points[i0 % n][0])},{f(points[i0 % n][1])}"]
    i = i0
    while i % n != i1 % n:
        out.append("C" + segs[i % n].replace(" Z", ""))
        i += 1
    return " ".join(out)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


class Canvas:
    """One picture: collects gradient definitions and drawing elements and writes the SVG text."""

    def __init__(self, w, h, sw=STROKE):
        self.w, self.h = w, h
        self.sw = sw
        self.defs = []
        self.body = []
        self._ids = 0

    # coordinates -----------------------------------------------------------------------------
    def up(self, y):
        """Converts a y-up picture coordinate (the game's) to the page's y-down one."""
        return self.h - y

    def uid(self, prefix="g"):
        self._ids += 1
        return f"{prefix}{self._ids}"

    # paint -----------------------------------------------------------------------------------
    def vgrad(self, top, bottom, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("lg")
        self.defs.append(
            f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')
        return f"url(#{gid})"

    def grad_stops(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("lg")
        s = "".join(f'<stop offset="{f(o)}" stop-color="{c}"/>' for o, c in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>')
        return f"url(#{gid})"

    def rgrad(self, inner, outer, cx=0.4, cy=0.35, r=0.75):
        gid = self.uid("rg")
        self.defs.append(
            f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{inner}"/><stop offset="1" stop-color="{outer}"/></radialGradient>')
        return f"url(#{gid})"

    def soft(self, base, t=0.3):
        """The game's standard fill: the base colour with a gentle light-to-base gradient."""
        return self.vgrad(light(base, t), base)

    # elements --------------------------------------------------------------------------------
    def add(self, s):
        self.body.append(s)
        return self

    def _style(self, fill, stroke, sw, extra):
        st = INK if stroke is True else stroke
        w = self.sw if sw is None else sw
        s = f' fill="{fill}"'
        if st:
            s += f' stroke="{st}" stroke-width="{f(w)}" stroke-linejoin="round" stroke-linecap="round"'
        return s + (" " + extra if extra else "")

    def path(self, d, fill="none", stroke=True, sw=None, extra=""):
        return self.add(f'<path d="{d}"{self._style(fill, stroke, sw, extra)}/>')

    def poly(self, points, fill="none", stroke=True, sw=None, extra="", closed=True):
        tag = "polygon" if closed else "polyline"
        return self.add(f'<{tag} points="{pts(points)}"{self._style(fill, stroke, sw, extra)}/>')

    def blob(self, points, fill, stroke=True, sw=None, extra="", closed=True):
        return self.path(smooth_path(points, closed), fill, stroke, sw, extra)

    def circle(self, cx, cy, r, fill, stroke=True, sw=None, extra=""):
        return self.add(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{self._style(fill, stroke, sw, extra)}/>')

    def ellipse(self, cx, cy, rx, ry, fill, stroke=True, sw=None, extra=""):
        return self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}"'
                        f'{self._style(fill, stroke, sw, extra)}/>')

    def rect(self, x, y, w, h, fill, r=0, stroke=True, sw=None, extra=""):
        return self.add(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}"'
                        f'{self._style(fill, stroke, sw, extra)}/>')

    def line(self, x1, y1, x2, y2, stroke=INK, sw=None, extra=""):
        w = self.sw if sw is None else sw
        return self.add(f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{stroke}"'
                        f' stroke-width="{f(w)}" stroke-linecap="round" {extra}/>')

    def shine(self, cx, cy, rx, ry, rot=-20, op=0.55):
        """The small white highlight that gives every round thing its soft gloss."""
        return self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="#ffffff"'
                        f' opacity="{op}" transform="rotate({rot} {f(cx)} {f(cy)})"/>')

    def group(self, inner, transform="", extra=""):
        t = f' transform="{transform}"' if transform else ""
        return self.add(f"<g{t} {extra}>{inner}</g>")

    def begin(self, transform="", extra=""):
        t = f' transform="{transform}"' if transform else ""
        return self.add(f"<g{t} {extra}>")

    def end(self):
        return self.add("</g>")

    def text(self, x, y, s, size, fill, stroke=True, sw=None, weight="bold", anchor="middle", extra=""):
        st = self._style(fill, stroke, sw, 'paint-order="stroke"' + (" " + extra if extra else ""))
        return self.add(f'<text x="{f(x)}" y="{f(y)}" font-family="DejaVu Sans" font-weight="{weight}"'
                        f' font-size="{f(size)}" text-anchor="{anchor}"{st}>{s}</text>')

    def svg(self):
        defs = f"<defs>{''.join(self.defs)}</defs>" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink"'
                f' width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}">'
                f"{defs}{''.join(self.body)}</svg>")


def embed(c, inner, transform, skip=0):
    """Draws another canvas's elements into c under a transform, renaming its gradient and mask ids."""
    ns = c.uid("e") + "_"
    defs = "".join(inner.defs)
    body = "".join(inner.body[skip:])
    ids = set(re.findall(r'id="([^"]+)"', defs))
    defs = re.sub(r'id="([^"]+)"', lambda m: f'id="{ns}{m.group(1)}"', defs)
    ref = lambda m: f"url(#{ns}{m.group(1)})" if m.group(1) in ids else m.group(0)  # noqa: E731
    defs = re.sub(r"url\(#([^)]+)\)", ref, defs)
    body = re.sub(r"url\(#([^)]+)\)", ref, body)
    c.defs.append(defs)
    c.add(f'<g transform="{transform}">{body}</g>')


# Shared pieces --------------------------------------------------------------------------------

def round_button(c, cx, cy, r, base, sw=None):
    """A glossy round button disc with the game outline and a top highlight."""
    c.circle(cx, cy + r * 0.06, r, dark(base, 0.35), stroke=False)
    c.circle(cx, cy, r, c.rgrad(light(base, 0.45), base, 0.45, 0.3, 0.8), sw=sw)
    c.shine(cx - r * 0.3, cy - r * 0.45, r * 0.42, r * 0.2, rot=-25, op=0.5)


def framed_panel(c, x, y, w, h, r=36, drop=10):
    """A wooden panel with its shadow below and a sheet of paper inside, 24 units in."""
    c.rect(x, y + drop, w, h, fill=dark(PAL["wood"], 0.35), r=r, stroke=False)
    c.rect(x, y, w, h, fill=c.soft(PAL["wood"], 0.3), r=r)
    c.rect(x + 24, y + 24, w - 48, h - 48, fill=c.soft("#fff6dc", 0.2), r=24, sw=4)


def wood_board(c, x, y, w, h, base=None, r=14, sw=None):
    """A plank board with grain lines."""
    base = base or PAL["wood"]
    c.rect(x, y, w, h, c.soft(base, 0.25), r=r, sw=sw)
    for i in range(1, 3):
        yy = y + h * i / 3
        c.path(f"M{f(x + w * 0.08)},{f(yy)} q{f(w * 0.2)},{f(-h * 0.05)} {f(w * 0.4)},0 t{f(w * 0.4)},0",
               stroke=dark(base, 0.2), sw=(sw or c.sw) * 0.6)


def cloud_shape(c, cx, cy, w, h, fill="#ffffff", sw=None):
    """A puffy cartoon cloud centred at (cx, cy)."""
    bumps = [(-0.38, 0.1, 0.26), (-0.15, -0.18, 0.3), (0.15, -0.22, 0.32), (0.38, 0.02, 0.25), (0.0, 0.12, 0.33)]
    d = []
    for bx, by, br in bumps:
        d.append(f'<ellipse cx="{f(cx + bx * w)}" cy="{f(cy + by * h)}" rx="{f(br * w)}" ry="{f(br * h * 1.4)}"/>')
    w_ = c.sw if sw is None else sw
    c.add(f'<g fill="{INK}" stroke="{INK}" stroke-width="{f(w_ * 2)}" stroke-linejoin="round">{"".join(d)}</g>')
    c.add(f'<g fill="{fill}">{"".join(d)}</g>')
    c.shine(cx - w * 0.15, cy - h * 0.3, w * 0.15, h * 0.12, rot=-10, op=0.6)


def sparkle(c, cx, cy, r, fill="#ffffff", op=0.9):
    p = star_points(cx, cy, r, r * 0.28, n=4, rot=-90)
    c.poly(p, fill=fill, stroke=False, extra=f'opacity="{op}"')
