"""Spa grooming: the wash place, the dirt, foam and wet layers on the horse, leaves and the seven tools."""
import math
import random

import frontend
import scenery
from style import INK, PAL, Canvas, dark, embed, f, light, round_button, smooth_path


def wash_bg():
    c = Canvas(960, 640)
    c.rect(0, 0, 960, 420, fill=c.vgrad("#bfe9f5", "#e6f7fb"), stroke=False)
    for y in range(0, 420, 60):
        c.line(0, y, 960, y, stroke="#a7d8e6", sw=3)
        for x in range((y // 60 % 2) * 40, 960, 80):
            c.line(x, y, x, y + 60, stroke="#a7d8e6", sw=3)
    c.rect(0, 400, 960, 26, fill=c.soft(PAL["white"], 0.0), sw=4)
    c.rect(0, 424, 960, 216, fill=c.vgrad("#d8eef2", "#b5d9e1"), stroke=False)
    c.line(0, 426, 960, 426, sw=5)
    # bubbles floating on the wall and a towel rail
    rnd = random.Random(61)
    for _ in range(14):
        x, y, r = rnd.uniform(200, 940), rnd.uniform(40, 360), rnd.uniform(8, 22)
        c.circle(x, y, r, fill=c.rgrad("#ffffff", "#d5f2fb"), sw=3, extra='opacity="0.8"')
    c.rect(700, 90, 200, 12, fill=PAL["metal"], r=6, sw=3.5)
    c.path("M730,100 L730,200 Q760,210 790,200 L790,100 Z", fill=c.soft(PAL["pink"], 0.3))
    c.path("M810,100 L810,180 Q840,190 870,180 L870,100 Z", fill=c.soft(PAL["yellow"], 0.3))
    # a rubber duck on the floor and a drain
    c.ellipse(250, 600, 40, 10, fill="#9fc9d3", stroke=False)
    return c


def splotches(c, w, h, seed, color, n, rmin, rmax, op=1.0):
    rnd = random.Random(seed)
    for _ in range(n):
        x, y = rnd.uniform(rmax, w - rmax), rnd.uniform(rmax, h - rmax)
        r = rnd.uniform(rmin, rmax)
        pts = []
        for i in range(8):
            a = 2 * math.pi * i / 8
            rr = r * rnd.uniform(0.75, 1.15)
            pts.append((x + rr * math.cos(a), y + rr * math.sin(a) * 0.8))
        c.blob(pts, fill=color, sw=3, extra=f'opacity="{op}"')


# The horse stands at (546, 289); the scene puts the dirt, foam and wet layers at these places.
HORSE_AT = (546, 289)
LAYER_AT = {"dirt": (516, 212.5), "foam": (483, 263), "wet": (486, 240)}


def inside_horse(c, where):
    """Starts a group that shows only inside the horse's outline (a little within it), for a layer
    picture of c's size placed at `where`; end it with c.end()."""
    horse = frontend.horse_picture()
    left = HORSE_AT[0] - horse.w / 2
    top = HORSE_AT[1] + horse.h / 2
    x0, y0 = where[0] - c.w / 2 - left, top - (where[1] + c.h / 2)
    shape = Canvas(c.w, c.h)
    embed(shape, horse, f"translate({f(-x0)} {f(-y0)})")
    fid, mid = c.uid("inhorse"), c.uid("horsemask")
    c.defs.extend(shape.defs)
    c.defs.append(f'<filter id="{fid}" x="-10%" y="-10%" width="120%" height="120%">'
                  f'<feMorphology in="SourceAlpha" operator="erode" radius="6" result="in"/>'
                  f'<feFlood flood-color="#ffffff"/><feComposite in2="in" operator="in"/></filter>')
    c.defs.append(f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="0" y="0" width="{c.w}" height="{c.h}">'
                  f'<g filter="url(#{fid})">{"".join(shape.body)}</g></mask>')
    c.begin(extra=f'mask="url(#{mid})"')


def dirt_layer():
    c = Canvas(320, 200)
    inside_horse(c, LAYER_AT["dirt"])
    splotches(c, 320, 200, 62, "#8a6a48", 9, 16, 30)
    splotches(c, 320, 200, 63, "#a58460", 8, 8, 14)
    c.end()
    return c


def foam_layer():
    c = Canvas(360, 240)
    inside_horse(c, LAYER_AT["foam"])
    rnd = random.Random(64)
    for _ in range(46):
        x, y, r = rnd.uniform(24, 336), rnd.uniform(24, 216), rnd.uniform(10, 22)
        c.circle(x, y, r, fill=c.rgrad("#ffffff", "#dff4fb", 0.35, 0.3, 0.8), sw=2.5)
    c.end()
    return c


def wet_layer():
    c = Canvas(340, 230)
    inside_horse(c, LAYER_AT["wet"])
    rnd = random.Random(65)
    for _ in range(26):
        x, y = rnd.uniform(16, 324), rnd.uniform(20, 214)
        c.path(f"M{f(x)},{f(y - 12)} Q{f(x + 8)},{f(y + 2)} {f(x)},{f(y + 6)} Q{f(x - 8)},{f(y + 2)} {f(x)},{f(y - 12)} Z",
               fill=c.soft(PAL["water"], 0.5), sw=2.5)
    c.end()
    return c


def leaf():
    c = Canvas(54, 44)
    c.path("M6,38 Q4,8 34,4 Q52,4 50,10 Q46,36 6,38 Z", fill=c.soft(PAL["leaf"], 0.3), sw=3.5)
    c.path("M8,36 Q24,22 44,10", stroke=PAL["leaf_dark"], sw=2.5)
    return c


def plucker(c, x, y, s=1.0, closed=False, with_leaf=False):
    gap = 3 if closed else 16
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)})")
    for side in (-1, 1):
        c.path(f"M0,0 L{side * 8},6 L{side * (gap + 4)},84 L{side * gap},88 L{side * 2},8 Z", fill=c.soft(PAL["silver"], 0.4),
               sw=c.sw / s)
    c.rect(-10, -6, 20, 14, fill=PAL["pink"], r=6, sw=c.sw / s)
    if with_leaf:
        c.path("M-4,86 Q-20,100 -10,112 Q10,108 6,88 Z", fill=PAL["leaf"], sw=c.sw * 0.7 / s)
    c.end()


def brush(c, x, y, s=1.0):
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)})")
    c.rect(-50, -20, 100, 34, fill=c.soft(PAL["purple"], 0.3), r=16, sw=c.sw / s)
    for k in range(-40, 44, 9):
        c.line(k, 14, k, 30, stroke=INK, sw=4.5 / s)
        c.line(k, 14, k, 28, stroke="#fff2c0", sw=2.5 / s)
    c.rect(-20, -30, 40, 14, fill=PAL["white"], r=7, sw=c.sw * 0.7 / s)
    c.end()


def shampoo(c, x, y, s=1.0):
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)})")
    c.path("M-34,-40 L34,-40 Q44,-30 44,0 L44,60 Q44,70 34,70 L-34,70 Q-44,70 -44,60 L-44,0 Q-44,-30 -34,-40 Z",
           fill=c.soft(PAL["pink"], 0.35), sw=c.sw / s)
    c.rect(-14, -62, 28, 24, fill=PAL["white"], r=5, sw=c.sw / s)
    c.path("M-6,-62 L-6,-74 L26,-74 L26,-66", stroke=INK, sw=8 / s)
    c.path("M-6,-62 L-6,-74 L26,-74 L26,-66", stroke=PAL["white"], sw=4 / s)
    c.circle(0, 14, 18, fill=PAL["white"], sw=3 / s)
    c.path("M0,2 Q12,16 0,26 Q-12,16 0,2 Z", fill=PAL["blue"], stroke=False)
    c.shine(-26, -10, 6, 22, rot=0, op=0.6)
    c.end()


def soap(c, x, y, s=1.0):
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)})")
    c.rect(-44, -24, 88, 48, fill=c.soft(PAL["yellow"], 0.4), r=18, sw=c.sw / s)
    for bx, by, r in ((-30, -28, 10), (-12, -34, 8), (26, -30, 11)):
        c.circle(bx, by, r, fill="#ffffff", sw=2.5 / s)
    c.shine(-14, -8, 18, 5, rot=0, op=0.7)
    c.end()


def towel(c, x, y, s=1.0):
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)})")
    c.path("M-50,-36 Q0,-46 50,-36 L46,36 Q0,46 -46,36 Z", fill=c.soft(PAL["pink"], 0.35), sw=c.sw / s)
    for yy in (-20, 24):
        c.path(f"M-48,{yy} Q0,{yy - 8} 48,{yy}", stroke="#ffffff", sw=6 / s)
    c.end()


def shower_head():
    """Shower head with its hose, 300 x 390; anchor (0.75, 0.85) is the handle; it sprays from (244, 330) (y up)."""
    c = Canvas(300, 390)
    # hose from the bottom-left up to the handle
    c.path("M10,390 Q20,280 110,240 Q180,210 205,120", stroke=INK, sw=22)
    c.path("M10,390 Q20,280 110,240 Q180,210 205,120", stroke=PAL["silver"], sw=14)
    # handle and head; the nozzle face looks down-left towards the horse
    c.path("M195,130 L215,110 L246,64 L262,80 L232,128 Z", fill=c.soft(PAL["metal"], 0.4))
    c.begin("rotate(-35 250 62)")
    c.ellipse(250, 62, 44, 24, fill=c.soft(PAL["silver"], 0.4))
    c.ellipse(250, 72, 36, 12, fill=PAL["metal_dark"], sw=3)
    for k in range(-3, 4):
        c.circle(250 + k * 9, 72, 2.4, fill=PAL["water_light"], stroke=False)
    c.end()
    return c


def scissors(open_):
    c = Canvas(150, 150)
    a = 16 if open_ else 4
    cx, cy = 78, 70
    for side in (-1, 1):
        c.begin(f"rotate({side * a} {cx} {cy})")
        c.path(f"M{cx},{cy} L{cx + 66},{cy - 4 * side} L{cx + 60},{cy + 6 * side} Z", fill=c.soft(PAL["silver"], 0.4))
        c.end()
    for side in (-1, 1):
        c.begin(f"rotate({side * a} {cx} {cy})")
        c.path(f"M{cx},{cy} L{cx - 30},{cy + 18 * side}", stroke=INK, sw=12)
        c.path(f"M{cx},{cy} L{cx - 30},{cy + 18 * side}", stroke=PAL["orange"], sw=6)
        c.circle(cx - 44, cy + 26 * side, 16, fill="none", stroke=INK, sw=13)
        c.circle(cx - 44, cy + 26 * side, 16, fill="none", stroke=PAL["orange"], sw=7)
        c.end()
    c.circle(cx, cy, 6, fill=PAL["metal_dark"], sw=3)
    return c


def tool_button(k):
    # 84 wide: the two tray columns (x 46..52 and 140..150) then leave a gap between touch areas
    c = Canvas(84, 84)
    c.begin("translate(42 42) scale(0.92) translate(-44 -44)")
    round_button(c, 44, 43, 38, [PAL["green"], PAL["purple"], PAL["pink"], PAL["yellow"], PAL["blue"], PAL["orange"],
                                 PAL["red"]][k - 1])
    c.circle(44, 43, 29, fill="#ffffff", stroke=False, extra='opacity="0.85"')
    if k == 1:
        plucker(c, 44, 10, 0.75)
    elif k == 2:
        brush(c, 44, 44, 0.5)
    elif k == 3:
        shampoo(c, 44, 48, 0.4)
    elif k == 4:
        soap(c, 44, 48, 0.5)
    elif k == 5:
        embed(c, shower_head(), "translate(14 6) scale(0.19)")
    elif k == 6:
        towel(c, 44, 44, 0.5)
    elif k == 7:
        embed(c, scissors(True), "translate(8 8) scale(0.48)")
    c.end()
    return c


def pictures(add):
    add("Spa/bg.png", wash_bg())
    add("Spa/Horse.png", frontend.horse_picture())
    frontend.horse_eye_parts(add, "Spa/Horseeye", (73.5, 448.5), (73.5, 448.5), (76.5, 450.5))
    add("Spa/dust/1.png", dirt_layer())
    add("Spa/dust/2.png", foam_layer())
    add("Spa/dust/3.png", wet_layer())
    add("Spa/leaves.png", leaf())
    for k in range(1, 8):
        add(f"Spa/button/{k}.png", tool_button(k))
    c = Canvas(70, 110)
    plucker(c, 35, 12, 1.0)
    add("Spa/workingSprite/1.png", c)
    c = Canvas(120, 80)
    brush(c, 60, 40, 1.0)
    add("Spa/workingSprite/2.png", c)
    c = Canvas(110, 160)
    shampoo(c, 55, 84, 1.0)
    add("Spa/workingSprite/3.png", c)
    c = Canvas(110, 90)
    soap(c, 55, 52, 1.0)
    add("Spa/workingSprite/4.png", c)
    add("Spa/workingSprite/5.png", shower_head())
    c = Canvas(120, 100)
    towel(c, 60, 50, 1.0)
    add("Spa/workingSprite/6.png", c)
    c = Canvas(26, 38)
    c.path("M13,3 Q24,20 21,26 Q17,32 13,32 Q9,32 5,26 Q2,20 13,3 Z", fill=c.soft(PAL["pink"], 0.4), sw=3)
    add("Spa/shampoo-drop.png", c)
    add("Spa/Scissor/1.png", scissors(True))
    add("Spa/Scissor/2.png", scissors(False))
    c = Canvas(70, 130)
    plucker(c, 35, 12, 1.0, closed=True, with_leaf=True)
    add("Spa/placker/2.png", c)
    c = Canvas(70, 110)
    plucker(c, 35, 12, 1.0)
    add("Spa/placker/1.png", c)
