"""Dress-up: the boutique, the horse, category buttons, the thumbnail panel and twelve items of each kind.

Worn items are drawn in the horse's own frame (the horse stands at (531, 290.5), so its bottom-left is
at (231, 10.5)) and cropped to a box centred where the scene puts the item; so they sit on the horse.
"""
import math

import characters as ch
import frontend
import scenery
from style import INK, PAL, Canvas, dark, embed, f, light, mix, round_button, smooth_path, star_points

HORSE_POS = (531, 290.5)
ORIGIN = (HORSE_POS[0] - ch.HORSE_W / 2, HORSE_POS[1] - ch.HORSE_H / 2)
# worn item: screen centre and picture size
WORN = {"dress": ((496.5, 280), (300, 250)), "wings": ((676.5, 403), (262, 192)),
        "crown": ((354, 533.5), (88, 72)), "belt": ((429, 337), (160, 130))}
THUMB = 88
COLOURS = ["#f57fb2", "#9b6ad6", "#3fa2e8", "#5cbf3a", "#ffcc33", "#ec4b3c", "#f7931e", "#4fd1c5", "#ffffff",
           "#ff9ecf", "#7c5cff", "#ffd23f"]
PATTERN = ["dots", "stars", "hearts", "plain", "stripes", "flowers"] * 2


def item_canvas(kind):
    (sx, sy), (w, h) = WORN[kind]
    c = Canvas(w, h)
    # horse coordinates (y up) of the picture's bottom-left corner
    x0 = sx - w / 2 - ORIGIN[0]
    y0 = sy - h / 2 - ORIGIN[1]

    def P(x, y):
        return (x - x0, h - (y - y0))
    return c, P


def deco(c, kind, x, y, r, col):
    if kind == "dots":
        c.circle(x, y, r * 0.6, fill=col, stroke=False)
    elif kind == "stars":
        c.poly(star_points(x, y, r, r * 0.45), fill=col, stroke=False)
    elif kind == "hearts":
        c.path(f"M{f(x)},{f(y + r * 0.8)} Q{f(x - r * 1.2)},{f(y)} {f(x - r * 0.6)},{f(y - r * 0.6)} Q{f(x)},{f(y - r)} {f(x)},{f(y - r * 0.2)}"
               f" Q{f(x)},{f(y - r)} {f(x + r * 0.6)},{f(y - r * 0.6)} Q{f(x + r * 1.2)},{f(y)} {f(x)},{f(y + r * 0.8)} Z",
               fill=col, stroke=False)
    elif kind == "flowers":
        for k in range(5):
            a = 2 * math.pi * k / 5
            c.circle(x + r * 0.5 * math.cos(a), y + r * 0.5 * math.sin(a), r * 0.4, fill=col, stroke=False)
        c.circle(x, y, r * 0.3, fill=PAL["yellow"], stroke=False)


def dress(i, c=None, P=None):
    if c is None:
        c, P = item_canvas("dress")
    col = COLOURS[i - 1]
    pat = PATTERN[i - 1]
    trim = dark(col, 0.25) if col != "#ffffff" else PAL["pink"]
    # a rug from the neck base over the shoulders and the front of the body, with a frilled hem
    pts = [(150, 360), (200, 388), (270, 372), (340, 362), (398, 358), (404, 300), (400, 230), (388, 172)]
    hem = []
    for k in range(9):
        x = 388 - (388 - 150) * k / 8
        hem.append((x, 166 + 10 * (k % 2) - (6 if k in (0, 8) else 0)))
    pts += hem[1:] + [(136, 220), (132, 300)]
    d = smooth_path([P(*p) for p in pts], closed=True)
    c.path(d, fill=c.soft(col, 0.35))
    clip = c.uid("dressclip")
    c.defs.append(f'<clipPath id="{clip}"><path d="{d}"/></clipPath>')
    c.begin(extra=f'clip-path="url(#{clip})"')
    if pat == "stripes":
        for k in range(8):
            x = 150 + k * 36
            a, b = P(x, 400), P(x - 40, 150)
            c.line(a[0], a[1], b[0], b[1], stroke=light(col, 0.5), sw=12)
    elif pat != "plain":
        for gx in range(150, 420, 46):
            for gy in range(190, 380, 44):
                x, y = P(gx + (gy // 44 % 2) * 22, gy)
                deco(c, pat, x, y, 11, light(col, 0.55) if col != "#ffffff" else PAL["pink"])
    c.end()
    c.path(d, fill="none")
    # collar and a bow on the chest
    c.path(smooth_path([P(*p) for p in [(150, 360), (200, 388), (250, 376)]], closed=False), stroke=trim, sw=10)
    bx, by = P(168, 318)
    c.path(f"M{f(bx)},{f(by)} L{f(bx - 22)},{f(by - 14)} L{f(bx - 22)},{f(by + 14)} Z M{f(bx)},{f(by)} L{f(bx + 22)},{f(by - 14)}"
           f" L{f(bx + 22)},{f(by + 14)} Z", fill=trim)
    c.circle(bx, by, 6, fill=light(trim, 0.3), sw=3)
    return c


def wings(i, c=None, P=None):
    """A pair of wings rising from the horse's back, fanned up and back."""
    if c is None:
        c, P = item_canvas("wings")
    col = COLOURS[i - 1]
    style = ["feather", "fairy", "butterfly"][(i - 1) % 3]
    bx, by = 345, 350

    def lobe(angle, length, width, fill, op=1.0, tilt=0.0):
        a = math.radians(angle)
        tip = (bx + length * math.cos(a), by + length * math.sin(a))
        nx, ny = -math.sin(a), math.cos(a)
        m1 = (bx + 0.55 * length * math.cos(a) + nx * width, by + 0.55 * length * math.sin(a) + ny * width)
        m2 = (bx + 0.55 * length * math.cos(a) - nx * width * (1 - tilt), by + 0.55 * length * math.sin(a) - ny * width * (1 - tilt))
        pts = [(bx, by), m1, tip, m2]
        c.path(smooth_path([P(*p) for p in pts], closed=True), fill=fill, extra=f'fill-opacity="{op}"')
        return tip
    for side, (dx, shade) in enumerate(((-14, 0.2), (0, 0.0))):
        bx = 345 + dx
        base = dark(col, shade) if col != "#ffffff" else mix(col, "#c9d6e6", 0.3 + shade)
        if style == "feather":
            for angle, length in ((12, 212), (26, 192), (40, 168), (54, 148), (68, 126)):
                lobe(angle + side * 0, length - 10 * (1 - side), 16, c.vgrad(light(base, 0.5), base))
            lobe(40, 90, 40, c.soft(light(base, 0.2), 0.3))
        elif style == "fairy":
            lobe(46, 168, 46, c.vgrad("#ffffff", base), 0.85)
            lobe(12, 130, 30, c.vgrad("#ffffff", light(base, 0.2)), 0.85)
        else:
            lobe(50, 160, 56, c.soft(base, 0.3))
            lobe(14, 120, 40, c.soft(light(base, 0.15), 0.3))
    bx = 345
    if style != "feather":
        for x, y, r in ((430, 420, 12), (468, 450, 8), (470, 380, 9), (400, 400, 7)):
            px, py = P(x, y)
            deco(c, "stars" if style == "fairy" else "dots", px, py, r, "#ffffff" if style == "fairy" else dark(col, 0.3))
    x, y = P(bx, by)
    c.circle(x, y, 10, fill=light(col, 0.3), sw=3.5)
    return c


def crown(i, c=None):
    c = c or Canvas(*WORN["crown"][1])
    w, h = c.w, c.h
    col = [PAL["gold"], PAL["silver"], PAL["pink"], PAL["gold"], PAL["purple"], PAL["gold"], PAL["silver"],
           PAL["blue"], PAL["gold"], PAL["green"], PAL["pink"], PAL["gold"]][i - 1]
    gem = COLOURS[(i + 4) % 12]
    spikes = 3 + (i % 3)
    pts = [(8, h - 10)]
    for k in range(spikes * 2 + 1):
        x = 8 + (w - 16) * k / (spikes * 2)
        y = 10 if k % 2 == 0 else 34 + (i % 2) * 6
        pts.append((x, y))
    pts.append((w - 8, h - 10))
    c.poly(pts, fill=c.soft(col, 0.45))
    c.rect(6, h - 24, w - 12, 18, fill=c.soft(dark(col, 0.1), 0.3), r=6)
    for k in range(spikes + 1):
        x = 8 + (w - 16) * k / spikes
        c.circle(x, 10, 5, fill=gem if i % 2 else "#ffffff", sw=2.5)
    for k in range(3):
        c.circle(w / 2 + (k - 1) * 22, h - 15, 5, fill=COLOURS[(i + k) % 12], sw=2.5)
    if i % 4 == 0:
        c.poly(star_points(w / 2, 30, 10, 4.5), fill=PAL["red"], sw=2.5)
    return c


def belt(i, c=None, P=None):
    if c is None:
        c, P = item_canvas("belt")
    col = COLOURS[(i + 2) % 12]
    # a collar across the neck base, from the throat to below the mane
    a, m, b = P(152, 300), P(196, 312), P(254, 376)
    d = f"M{f(a[0])},{f(a[1])} Q{f(m[0] + 10)},{f(m[1] + 10)} {f(b[0])},{f(b[1])}"
    c.path(d, stroke=INK, sw=26)
    c.path(d, stroke=col, sw=18)
    c.path(d, stroke=light(col, 0.5), sw=4, extra='stroke-dasharray="8 10"')
    kind = ["bell", "bow", "flower", "star", "heart", "gem"][(i - 1) % 6]
    x, y = P(180, 292)
    if kind == "bell":
        c.path(f"M{f(x - 14)},{f(y + 16)} Q{f(x - 14)},{f(y - 14)} {f(x)},{f(y - 14)} Q{f(x + 14)},{f(y - 14)} {f(x + 14)},{f(y + 16)} Z",
               fill=c.soft(PAL["gold"], 0.4))
        c.circle(x, y + 18, 5, fill=PAL["gold_dark"], sw=2.5)
    elif kind == "bow":
        c.path(f"M{f(x)},{f(y)} L{f(x - 22)},{f(y - 14)} L{f(x - 22)},{f(y + 14)} Z M{f(x)},{f(y)} L{f(x + 22)},{f(y - 14)}"
               f" L{f(x + 22)},{f(y + 14)} Z", fill=c.soft(PAL["red"], 0.3))
        c.circle(x, y, 6, fill=PAL["red"], sw=3)
    elif kind == "flower":
        for k in range(5):
            an = 2 * math.pi * k / 5
            c.circle(x + 11 * math.cos(an), y + 11 * math.sin(an), 8, fill=PAL["pink"], sw=2.5)
        c.circle(x, y, 6, fill=PAL["yellow"], sw=2.5)
    elif kind == "star":
        c.poly(star_points(x, y, 18, 8), fill=c.soft(PAL["gold"], 0.4), sw=3)
    elif kind == "heart":
        c.path(f"M{f(x)},{f(y + 16)} Q{f(x - 24)},{f(y)} {f(x - 12)},{f(y - 12)} Q{f(x)},{f(y - 18)} {f(x)},{f(y - 4)}"
               f" Q{f(x)},{f(y - 18)} {f(x + 12)},{f(y - 12)} Q{f(x + 24)},{f(y)} {f(x)},{f(y + 16)} Z", fill=PAL["red"], sw=3)
    else:
        c.poly([(x, y - 16), (x + 14, y), (x, y + 16), (x - 14, y)], fill=c.soft(PAL["blue"], 0.4), sw=3)
    return c


def thumbnail(kind, i):
    """An item on a round tile, small enough for the panel's 98-unit spacing."""
    c = Canvas(THUMB, THUMB)
    c.circle(44, 45, 40, fill=dark(PAL["wood"], 0.3), stroke=False)
    c.circle(44, 43, 40, fill=c.soft("#fff4dc", 0.1), sw=4)
    item = {"dress": dress, "wings": wings, "belt": belt}[kind](i)
    s = min(66 / item.w, 66 / item.h)
    inner = Canvas(item.w, item.h, sw=c.sw / s * 0.6)  # thinner lines keep small items readable
    (sx, sy), (w, h) = WORN[kind]
    x0 = sx - w / 2 - ORIGIN[0]
    y0 = sy - h / 2 - ORIGIN[1]
    {"dress": dress, "wings": wings, "belt": belt}[kind](i, inner, lambda x, y: (x - x0, h - (y - y0)))
    embed(c, inner, f"translate({f(44 - item.w * s / 2)} {f(43 - item.h * s / 2)}) scale({f(s)})")
    return c


def category_button(kind):
    c = Canvas(120, 120)
    round_button(c, 60, 58, 52, {"dress": PAL["pink"], "wings": PAL["blue"], "crown": PAL["purple"],
                                 "belt": PAL["green"]}[kind])
    c.circle(60, 58, 40, fill="#ffffff", stroke=False, extra='opacity="0.85"')
    if kind == "crown":
        embed(c, crown(1), "translate(24 30) scale(0.82)")
    else:
        embed(c, thumbnail(kind, 1 if kind != "belt" else 2), "translate(22 20) scale(0.86)", skip=2)
    return c


def boutique_back():
    c = Canvas(960, 640)
    scenery.sky(c)
    scenery.sun(c, 120, 90, 40)
    scenery.hills(c, 420, 40, PAL["grass_light"], 71, n=4)
    scenery.tree(c, 160, 470, 0.8)
    scenery.hills(c, 520, 16, PAL["grass"], 72, n=4)
    scenery.flowers(c, 540, 630, 73, 10)
    return c


def boutique():
    """The dress-up room; an open doorway on the left shows the garden and the boy behind it."""
    c = Canvas(960, 640)
    door = (14, 250, 80, 640 - 58)      # x0, x1, page top, page bottom
    wallp = c.vgrad("#fde3ef", "#f7c6dc")
    d = (f"M0,0 L960,0 L960,640 L0,640 Z M{door[0]},{door[3]} L{door[1]},{door[3]} L{door[1]},{door[2] + 110}"
         f" Q{(door[0] + door[1]) / 2},{door[2] - 40} {door[0]},{door[2] + 110} Z")
    c.path(d, fill=wallp, stroke=False, extra='fill-rule="evenodd"')
    for x in range(300, 960, 70):
        c.line(x, 0, x, 470, stroke="#f3b6d0", sw=8)
    c.rect(0, 470, 960, 170, fill=c.vgrad(PAL["wood_light"], PAL["wood"]), stroke=False)
    c.line(0, 470, 960, 470, sw=5)
    for x in range(-40, 1000, 110):
        c.line(x, 472, x - 50, 640, stroke=PAL["wood_dark"], sw=3)
    # the door frame drawn around the opening
    c.path(f"M{door[0]},{door[3]} L{door[0]},{door[2] + 110} Q{(door[0] + door[1]) / 2},{door[2] - 40} {door[1]},{door[2] + 110}"
           f" L{door[1]},{door[3]}", stroke=INK, sw=22)
    c.path(f"M{door[0]},{door[3]} L{door[0]},{door[2] + 110} Q{(door[0] + door[1]) / 2},{door[2] - 40} {door[1]},{door[2] + 110}"
           f" L{door[1]},{door[3]}", stroke=PAL["white"], sw=14)
    # mirror and garlands
    c.ellipse(800, 230, 70, 100, fill=c.rgrad("#ffffff", "#cdebf7"), sw=8)
    c.ellipse(800, 230, 70, 100, fill="none", stroke=PAL["gold"], sw=4)
    for k in range(9):
        x = 300 + k * 72
        c.path(f"M{x},40 Q{x + 36},76 {x + 72},40", stroke=PAL["purple"], sw=4)
        c.poly(star_points(x, 42, 12, 5), fill=PAL["yellow"], sw=2.5)
    return c


def panel():
    c = Canvas(380, 120)
    c.rect(10, 10, 360, 106, fill=dark(PAL["wood"], 0.35), r=26, stroke=False)
    c.rect(10, 4, 360, 106, fill=c.soft(PAL["wood_light"], 0.35), r=26)
    c.rect(24, 16, 332, 82, fill=c.soft("#fff4dc", 0.1), r=18, sw=3)
    return c


def page_arrow(direction):
    """direction +1 points right. The scene shows the next page with "Dressup/back.png" at the
    panel's left end and the page before with "Dressup/next.png" at its right end."""
    c = Canvas(64, 80)
    round_button(c, 32, 40, 28, PAL["orange"])
    if direction < 0:
        c.path("M40,24 L20,40 L40,56 Z", fill="#ffffff", sw=4)
    else:
        c.path("M24,24 L44,40 L24,56 Z", fill="#ffffff", sw=4)
    return c


def pictures(add):
    add("Dressup/bgback.png", boutique_back())
    add("Dressup/bg.png", boutique())
    add("Dressup/Horse.png", frontend.horse_picture())
    frontend.horse_eye_parts(add, "Dressup/Horseeye", (73.5, 449.1), (73.5, 449.1), (76.5, 450.5))
    for n, kind in enumerate(["dress", "wings", "crown", "belt"], 1):
        add(f"Dressup/Button/{n}.png", category_button(kind))
    add("Dressup/grid.png", panel())
    # each arrow points the way its page turns: forwards for the next page, back for the one before
    add("Dressup/back.png", page_arrow(+1))
    add("Dressup/next.png", page_arrow(-1))
    for i in range(1, 13):
        add(f"Dressup/dress/{i}.png", dress(i))
        add(f"Dressup/dress/t{i}.png", thumbnail("dress", i))
        add(f"Dressup/wings/{i}.png", wings(i))
        add(f"Dressup/wings/t{i}.png", thumbnail("wings", i))
        add(f"Dressup/crown/{i}.png", crown(i))
        add(f"Dressup/belt/{i}.png", belt(i))
        add(f"Dressup/belt/t{i}.png", thumbnail("belt", i))
