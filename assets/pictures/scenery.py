"""Landscape pieces and the full-screen backgrounds (960 x 640)."""
import math
import random

from style import INK, PAL, Canvas, cloud_shape, dark, f, light, mix, smooth_path, star_points

W, H = 960, 640


def sky(c, top=None, bottom=None, y1=H):
    c.rect(0, 0, c.w, y1, fill=c.vgrad(top or PAL["sky"], bottom or PAL["sky_light"]), stroke=False)


def sun(c, x, y, r=46):
    for i in range(12):
        a = math.radians(i * 30)
        c.line(x + math.cos(a) * (r + 10), y + math.sin(a) * (r + 10), x + math.cos(a) * (r + 28),
               y + math.sin(a) * (r + 28), stroke=PAL["sun"], sw=8)
    c.circle(x, y, r, fill=c.rgrad("#fff6b0", PAL["sun"]), sw=c.sw)


def hills(c, base_y, amp, color, seed, x0=-20, x1=None, n=6):
    """A wavy ground band from base_y (page y) down to the bottom."""
    rnd = random.Random(seed)
    x1 = c.w + 20 if x1 is None else x1
    top = []
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        top.append((x, base_y - amp * (0.5 + 0.5 * math.sin(i * 1.9 + rnd.random() * 2))))
    d = smooth_path(top, closed=False)
    d += f" L{f(x1)},{f(c.h + 10)} L{f(x0)},{f(c.h + 10)} Z"
    c.path(d, fill=c.vgrad(light(color, 0.2), color))


def grass_tufts(c, y0, y1, seed, count=30, color=None):
    rnd = random.Random(seed)
    col = color or PAL["grass_dark"]
    for _ in range(count):
        x = rnd.uniform(10, c.w - 10)
        y = rnd.uniform(y0, y1)
        s = rnd.uniform(0.7, 1.3)
        c.path(f"M{f(x - 8 * s)},{f(y)} q{f(2 * s)},{f(-12 * s)} {f(4 * s)},{f(-16 * s)} M{f(x)},{f(y)}"
               f" q0,{f(-14 * s)} {f(1 * s)},{f(-20 * s)} M{f(x + 8 * s)},{f(y)} q{f(-2 * s)},{f(-12 * s)}"
               f" {f(-4 * s)},{f(-16 * s)}", stroke=col, sw=3)


def flowers(c, y0, y1, seed, count=14):
    rnd = random.Random(seed)
    for _ in range(count):
        x, y = rnd.uniform(20, c.w - 20), rnd.uniform(y0, y1)
        col = rnd.choice([PAL["yellow"], PAL["pink"], "#ffffff", PAL["orange"]])
        for k in range(5):
            a = math.radians(k * 72)
            c.circle(x + 6 * math.cos(a), y + 6 * math.sin(a), 5, fill=col, sw=2)
        c.circle(x, y, 4, fill=PAL["orange"] if col != PAL["orange"] else PAL["yellow"], sw=2)


def fence(c, y_top, y_bottom, x0=0, x1=None, step=90, color=None):
    x1 = c.w if x1 is None else x1
    col = color or "#f4efe6"
    h = y_bottom - y_top
    for y in (y_top + h * 0.3, y_top + h * 0.65):
        c.rect(x0 - 10, y - 9, x1 - x0 + 20, 18, fill=c.soft(col, 0.2), r=6)
    x = x0 + 20
    while x < x1:
        c.path(f"M{f(x - 13)},{f(y_bottom)} L{f(x - 13)},{f(y_top + 12)} L{f(x)},{f(y_top)} L{f(x + 13)},{f(y_top + 12)}"
               f" L{f(x + 13)},{f(y_bottom)} Z", fill=c.soft(col, 0.3))
        x += step


def tree(c, x, y, s=1.0):
    c.path(f"M{f(x - 14 * s)},{f(y)} L{f(x - 10 * s)},{f(y - 90 * s)} L{f(x + 10 * s)},{f(y - 90 * s)} L{f(x + 14 * s)},{f(y)} Z",
           fill=c.soft(PAL["wood_dark"], 0.2))
    pts = []
    for i in range(9):
        a = math.radians(i * 40)
        r = (60 + 10 * math.sin(i * 2.3)) * s
        pts.append((x + r * math.cos(a), y - 140 * s + r * 0.85 * math.sin(a)))
    c.blob(pts, fill=c.rgrad(light(PAL["leaf"], 0.3), PAL["leaf"], 0.4, 0.3, 0.8))
    for dx, dy in ((-22, -160), (18, -126), (-10, -118)):
        c.circle(x + dx * s, y + dy * s, 6 * s, fill=PAL["red"], sw=2.5)


def barn(c, x, y, w, h, s=1.0):
    """A red barn with a white-trimmed door; (x, y) is its bottom-left on the page."""
    roof_h = h * 0.42
    body_top = y - h + roof_h
    c.path(f"M{f(x)},{f(y)} L{f(x)},{f(body_top)} L{f(x + w / 2)},{f(y - h)} L{f(x + w)},{f(body_top)} L{f(x + w)},{f(y)} Z",
           fill=c.soft(PAL["roof"], 0.25))
    for i in range(1, 6):
        xx = x + w * i / 6
        c.line(xx, y - 4, xx, max(body_top, y - h + abs(xx - (x + w / 2)) * (roof_h / (w / 2))) + 6,
               stroke=PAL["roof_dark"], sw=2.5)
    c.path(f"M{f(x - 14)},{f(body_top + 8)} L{f(x + w / 2)},{f(y - h - 10)} L{f(x + w + 14)},{f(body_top + 8)}",
           stroke="#ffffff", sw=12)
    c.path(f"M{f(x - 14)},{f(body_top + 8)} L{f(x + w / 2)},{f(y - h - 10)} L{f(x + w + 14)},{f(body_top + 8)}",
           sw=c.sw)
    dw, dh = w * 0.42, (y - body_top) * 0.7
    dx = x + (w - dw) / 2
    c.rect(dx, y - dh, dw, dh, fill=c.soft(PAL["roof_dark"], 0.2))
    c.path(f"M{f(dx)},{f(y - dh)} L{f(dx + dw)},{f(y)} M{f(dx + dw)},{f(y - dh)} L{f(dx)},{f(y)}", stroke="#ffffff", sw=7)
    c.rect(dx, y - dh, dw, dh, fill="none")
    c.rect(x + w / 2 - w * 0.1, y - h + roof_h * 0.45, w * 0.2, w * 0.15, fill=PAL["hay"], r=4)


def main_menu_bg():
    c = Canvas(W, H)
    sky(c)
    sun(c, 880, 80)
    cloud_shape(c, 560, 90, 170, 70)
    cloud_shape(c, 110, 150, 130, 54)
    hills(c, 380, 50, PAL["grass_light"], 3, n=5)
    barn(c, 520, 400, 300, 250)
    tree(c, 880, 420, 0.9)
    tree(c, 60, 430, 0.8)
    hills(c, 470, 26, PAL["grass"], 7, n=7)
    fence(c, 392, 470, x0=0, x1=960, step=96)
    hills(c, 520, 14, PAL["grass"], 9, n=4)
    # a sandy path to the front
    c.path("M330,640 Q360,560 470,520 Q560,500 640,510 Q560,540 560,640 Z", fill=c.soft(PAL["earth"], 0.35))
    grass_tufts(c, 520, 630, 11, 40)
    flowers(c, 540, 630, 12, 12)
    return c


def meadow_bg(seed=1, path_y=430):
    """An open meadow with a far path along which horses can walk (hut making)."""
    c = Canvas(W, H)
    sky(c)
    sun(c, 860, 86, 40)
    cloud_shape(c, 300, 80, 160, 62)
    cloud_shape(c, 640, 120, 120, 48)
    hills(c, 250, 40, light(PAL["grass_dark"], 0.2), seed, n=5)
    tree(c, 90, 260, 0.6)
    tree(c, 870, 250, 0.55)
    hills(c, 300, 20, PAL["grass_light"], seed + 1, n=6)
    # the far path the horses walk on (their hooves at about 640 - path_y + 60)
    py = H - path_y + 62
    c.path(f"M-20,{py - 14} Q480,{py - 26} 980,{py - 14} L980,{py + 14} Q480,{py + 2} -20,{py + 14} Z",
           fill=c.soft(PAL["earth"], 0.3))
    hills(c, py + 30, 10, PAL["grass"], seed + 2, n=6)
    grass_tufts(c, py + 40, 630, seed + 3, 50)
    flowers(c, py + 60, 630, seed + 4, 16)
    return c
