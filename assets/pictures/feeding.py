"""Feeding and watering: meadow, sky band and clouds, the eating horse frames, tray, basket and trough.

The meadow picture has an open sky: cloud 1 is the sky band behind it (z -1) and the other clouds
drift between the two. The eating horse is the horse frame scaled by 0.92 with its eye at (88.5, 417.5).
"""
import math
import random

import characters as ch
import scenery
from style import PAL, Canvas, cloud_shape, dark, f, light, smooth_path

EAT_S = 0.92
EAT_OX = 88.5 - ch.HORSE_EYE[0] * EAT_S
EAT_OY = 417.5 - ch.HORSE_EYE[1] * EAT_S
EAT_W, EAT_H = 580, 524
HORIZON = 420          # the meadow's top edge (y up); the sky above is open


def meadow():
    c = Canvas(960, 640)
    top = 640 - HORIZON
    scenery.hills(c, top + 30, 34, light(PAL["grass_dark"], 0.2), 51, n=6)
    scenery.tree(c, 120, top + 110, 0.7)
    scenery.hills(c, top + 90, 18, PAL["grass_light"], 52, n=6)
    scenery.fence(c, top + 70, top + 140, x0=0, x1=960, step=110)
    scenery.hills(c, top + 150, 10, PAL["grass"], 53, n=6)
    scenery.grass_tufts(c, top + 160, 630, 54, 46)
    scenery.flowers(c, top + 180, 630, 55, 14)
    return c


def sky_band():
    c = Canvas(1000, 300)
    c.rect(0, 0, 1000, 300, fill=c.vgrad(PAL["sky"], PAL["sky_light"]), stroke=False)
    scenery.sun(c, 900, 70, 38)
    return c


def cloud(w, h, grey=False):
    c = Canvas(w, h)
    # the grey rain cloud waits just beyond the right edge (its centre 136 units past it): drawn
    # narrower, its outline keeps out of the screen until it moves in
    cloud_shape(c, w / 2, h / 2 + h * 0.02, w / (1.6 if grey else 1.42), h / 1.62, fill="#aab3bf" if grey else "#ffffff")
    if grey:
        for k in range(5):
            x = w * (0.3 + 0.1 * k)
            c.line(x, h * 0.8, x - 6, h * 0.95, stroke=PAL["water_dark"], sw=4)
    return c


def eating_pose(k):
    """Frame k (0..79): head down (0..8), munching (8..72), head up (72..80)."""
    if k < 8:
        t = k / 8
        lower = 0.5 - 0.5 * math.cos(math.pi * t)
        chew = 0.0
    elif k < 72:
        lower = 1.0
        chew = 0.5 - 0.5 * math.cos(2 * math.pi * (k - 8) / 8)
    else:
        t = (k - 72) / 8
        lower = 0.5 + 0.5 * math.cos(math.pi * t)
        chew = 0.0
    return lower, chew


def eating_frame(k):
    c = Canvas(EAT_W, EAT_H)
    lower, chew = eating_pose(k)
    F = ch.HorseFrame(c, EAT_OX, EAT_OY, EAT_S)
    bob = 3 * math.sin(2 * math.pi * max(0, k - 8) / 16) if 8 <= k < 72 else 0
    ch.horse(c, F, eye="open", neck=58 * lower + bob, chew=chew, neck_drop=40 * lower)
    return c


def closed_eye():
    s = EAT_S
    c = Canvas(round(2 * ch.EYE_RX * s + 12), round(2 * ch.EYE_RY * s + 12))
    ch.horse_eye_closed(c, c.w / 2, c.h / 2, s)
    c.ellipse(c.w / 2, c.h / 2, ch.EYE_RX * s, ch.EYE_RY * s, fill="none")
    return c


def tray():
    c = Canvas(250, 90)
    c.path("M10,20 L240,20 L222,84 L28,84 Z", fill=c.soft(PAL["wood"], 0.3))
    c.rect(4, 12, 242, 18, fill=c.soft(PAL["wood_dark"], 0.25), r=8)
    for x in (70, 125, 180):
        c.line(x, 32, x - 3 * (x - 125) / 55, 80, stroke=PAL["wood_dark"], sw=3)
    return c


def heap(color, seed):
    c = Canvas(200, 72)
    pts = [(16, 64)]
    for i in range(1, 10):
        x = 16 + 168 * i / 10
        pts.append((x, 66 - 44 * math.sin(math.pi * i / 10) - 6 * math.sin(i * 2.3 + seed)))
    pts.append((184, 64))
    c.path(smooth_path(pts), fill=c.soft(color, 0.3))
    for i in range(14):
        x = 30 + (i * 37 + seed * 11) % 140
        y = 30 + (i * 17) % 30
        c.line(x, y, x + 10 * math.cos(i), y - 8, stroke=dark(color, 0.25), sw=2.5)
    return c


def basket(content):
    c = Canvas(160, 130)
    col = PAL["hay"] if content == "hay" else PAL["leaf"]
    # filling peeking out of the top
    c.path("M18,52 Q30,8 60,24 Q80,2 104,22 Q132,8 142,52 Z", fill=c.soft(col, 0.3))
    for x in (40, 66, 92, 118):
        c.line(x, 44, x + 6, 20, stroke=dark(col, 0.25), sw=3)
    c.path("M10,50 L150,50 L134,124 L26,124 Z", fill=c.soft(PAL["wood_light"], 0.3))
    for y in (70, 90, 110):
        c.line(16 + (y - 50) * 0.2, y, 144 - (y - 50) * 0.2, y, stroke=PAL["wood_dark"], sw=3)
    for x in (45, 80, 115):
        c.line(x, 52, x + (80 - x) * 0.2, 122, stroke=PAL["wood_dark"], sw=3)
    c.rect(4, 44, 152, 14, fill=c.soft(PAL["wood"], 0.3), r=7)
    return c


def trough():
    c = Canvas(166, 96)
    c.path("M8,30 L158,30 L144,90 L22,90 Z", fill=c.soft(PAL["wood"], 0.3))
    c.rect(5, 22, 156, 16, fill=c.soft(PAL["wood_dark"], 0.25), r=8)
    for x in (56, 110):
        c.line(x, 40, x, 88, stroke=PAL["wood_dark"], sw=3)
    return c


def trough_water():
    c = Canvas(140, 26)
    c.ellipse(70, 13, 66, 10, fill=c.vgrad(PAL["water_light"], PAL["water"]), sw=3)
    c.shine(46, 10, 18, 3, rot=0, op=0.8)
    return c


def mud_specks(seed):
    """Dust and mud spattered on the coat: a few brown smudges with small specks around them."""
    c = Canvas(120, 100)
    rnd = random.Random(70 + seed)
    for _ in range(3):
        x, y, r = rnd.uniform(30, 90), rnd.uniform(28, 72), rnd.uniform(12, 18)
        pts = [(x + r * rnd.uniform(0.7, 1.15) * math.cos(a), y + 0.8 * r * rnd.uniform(0.7, 1.15) * math.sin(a))
               for a in (2 * math.pi * i / 9 for i in range(9))]
        c.blob(pts, fill="#8a6a48", sw=2.5, extra='opacity="0.9"')
        for _ in range(4):
            a, d = rnd.uniform(0, 2 * math.pi), r + rnd.uniform(5, 12)
            c.circle(x + d * math.cos(a), y + 0.8 * d * math.sin(a), rnd.uniform(2, 4), fill="#7a5a3a", stroke=False)
    return c


def mud_clod():
    """A clod of wet earth that lands on the horse's back: a splat with a few drips and specks."""
    c = Canvas(90, 110)
    rnd = random.Random(73)
    pts = [(45 + 32 * rnd.uniform(0.75, 1.1) * math.cos(a), 56 + 36 * rnd.uniform(0.75, 1.1) * math.sin(a))
           for a in (2 * math.pi * i / 11 for i in range(11))]
    c.blob(pts, fill=c.rgrad("#a58460", "#7a5a3a", 0.4, 0.35, 0.8), sw=3)
    for x, y, r in ((30, 50, 5), (56, 66, 6), (48, 40, 4)):
        c.circle(x, y, r, fill="#5f452c", stroke=False, extra='opacity="0.7"')
    for x, y in ((14, 20), (78, 26), (80, 92), (12, 96)):
        c.circle(x, y, 3.5, fill="#7a5a3a", stroke=False)
    return c


def grass_texture():
    c = Canvas(32, 32)
    c.path("M8,30 Q12,14 22,2 Q18,16 16,30 Z", fill=PAL["leaf"], stroke=dark(PAL["leaf"], 0.3), sw=1.5)
    c.path("M16,30 Q22,18 28,10 Q24,20 22,30 Z", fill=light(PAL["leaf"], 0.2), stroke=dark(PAL["leaf"], 0.3), sw=1.5)
    return c


def pictures(add):
    add("HorseEating/bg.png", meadow())
    add("HorseEating/cloud/1.png", sky_band())
    add("HorseEating/cloud/2.png", cloud(300, 150, grey=True))
    add("HorseEating/cloud/3.png", cloud(260, 120))
    add("HorseEating/cloud/4.png", cloud(200, 96))
    for k in range(80):
        add(f"HorseEating/horse/{k + 1}.png", eating_frame(k))
    add("HorseEating/horseeyeclose.png", closed_eye())
    add("HorseEating/NormalThing/1.png", tray())
    add("HorseEating/NormalThing/2.png", trough())
    add("HorseEating/water.png", trough_water())
    add("HorseEating/GrassInTokri/1.png", heap(PAL["hay"], 1))
    add("HorseEating/GrassInTokri/2.png", heap(PAL["leaf"], 2))
    add("HorseEating/Dust/1.png", mud_specks(1))
    add("HorseEating/Dust/2.png", mud_specks(2))
    add("HorseEating/Dust/3.png", mud_clod())
    add("HorseEating/GrassTokri/1.png", basket("hay"))
    add("HorseEating/GrassTokri/2.png", basket("grass"))
    add("HorseEating/greengarss.png", grass_texture())
