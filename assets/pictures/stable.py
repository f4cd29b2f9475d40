"""Stable cleaning: the stall behind and the stable front, the running tap, bins, dirt and the four tools.

The stable front (HorseRoomCleaup/bg.png) is drawn in front of the horse and the boy: it is open
(transparent) between its two side walls and under its top beam, where the stall picture behind
(HorseRoomCleaup/backbg.png) and the two characters show.
"""
import math
import random

import scenery
from style import INK, PAL, Canvas, dark, f, light, mix, smooth_path

OPEN = (292, 854, 40, 566)      # the opening of the stable front: x0, x1, y0, y1 (y up)


def wall_planks(c, x, y, w, h, color, step=48):
    c.rect(x, y, w, h, fill=c.soft(color, 0.2), stroke=False)
    xx = x + step
    while xx < x + w:
        c.line(xx, y, xx, y + h, stroke=dark(color, 0.18), sw=3)
        xx += step


def backbg():
    c = Canvas(970, 660)
    wall_planks(c, 0, 0, 970, 430, PAL["wood_light"], 56)
    # a window with the sky, and a hay rack
    c.rect(560, 90, 180, 130, fill=c.soft(PAL["sky"], 0.4), r=12)
    c.line(650, 92, 650, 218, sw=6)
    c.line(562, 155, 738, 155, sw=6)
    c.rect(300, 150, 200, 90, fill=c.soft(PAL["hay"], 0.3), r=10)
    for x in range(316, 500, 22):
        c.line(x, 152, x - 6, 238, stroke=PAL["hay_dark"], sw=3)
    c.rect(290, 230, 220, 20, fill=PAL["wood_dark"], r=6)
    # floor: boards with straw
    c.rect(0, 420, 970, 240, fill=c.vgrad(PAL["floor_dark"], PAL["floor"]), stroke=False)
    c.line(0, 422, 970, 422, sw=6)
    for y in (470, 540, 610):
        c.line(0, y, 970, y, stroke=PAL["floor_dark"], sw=3)
    rnd = random.Random(5)
    for _ in range(70):
        x, y = rnd.uniform(0, 970), rnd.uniform(440, 650)
        a = rnd.uniform(-0.6, 0.6)
        c.line(x, y, x + 18 * math.cos(a), y + 18 * math.sin(a), stroke=PAL["hay_dark"], sw=2.5)
    return c


def stable_front():
    c = Canvas(960, 640)
    x0, x1, y0, y1 = OPEN
    top, bottom = 640 - y1, 640 - y0
    # side walls
    wall_planks(c, 0, 0, x0, 640, PAL["wood"], 52)
    wall_planks(c, x1, 0, 960 - x1, 640, PAL["wood"], 52)
    # top beam and the roof edge
    c.rect(0, 0, 960, top, fill=c.soft(PAL["wood_dark"], 0.25), stroke=False)
    c.path(f"M0,{top} L960,{top}", sw=6)
    for x in range(30, 960, 120):
        c.path(f"M{x},{top - 10} L{x + 40},{top - 10}", stroke=dark(PAL["wood_dark"], 0.2), sw=4)
    # posts framing the opening
    for px in (x0 - 26, x1 - 4):
        c.rect(px, top - 12, 30, bottom - top + 12, fill=c.soft(PAL["wood_dark"], 0.3))
    # floor strip in front
    c.rect(0, bottom, 960, 640 - bottom, fill=c.vgrad(PAL["floor"], PAL["floor_dark"]), stroke=False)
    c.line(0, bottom, 960, bottom, sw=6)
    # lamp and a horseshoe on the left wall, a window on the right
    c.path(f"M120,470 Q110,500 140,506 Q170,500 160,470", stroke=PAL["gold"], sw=10)
    c.rect(880, 150, 60, 100, fill=c.soft(PAL["sky"], 0.4), r=8)
    c.line(910, 152, 910, 248, sw=4)
    # the tap's pipe along the wall
    c.path("M170,640 L170,440 Q170,420 190,420 L206,420", stroke=PAL["metal_dark"], sw=14)
    c.path("M170,640 L170,440 Q170,420 190,420 L206,420", stroke=PAL["metal"], sw=8)
    return c


def tap(phase):
    """The tap at (209, 223): the handle turns a little back and forth and a drop swells at the spout."""
    c = Canvas(100, 90)
    c.begin("translate(3 10)")
    c.rect(2, 18, 22, 26, fill=c.soft(PAL["metal"], 0.3), r=5)
    c.path("M22,22 L60,22 Q78,22 78,40 L78,54 L64,54 L64,42 Q64,38 60,38 L22,38 Z", fill=c.soft(PAL["metal"], 0.4))
    c.rect(60, 52, 22, 10, fill=c.soft(PAL["metal_dark"], 0.3), r=3)
    ang = 18 * math.sin(2 * math.pi * phase)
    c.begin(f"rotate({f(ang)} 42 16)")
    c.rect(38, 6, 8, 18, fill=PAL["metal_dark"], r=3, sw=3.5)
    c.rect(22, 2, 40, 10, fill=c.soft(PAL["red"], 0.3), r=5, sw=3.5)
    c.end()
    c.path("M30,26 L56,26", stroke="#ffffff", sw=3, extra='opacity="0.7"')
    c.end()
    return c


def water(k, n=121):
    """The stream under the tap (211, 160): ripples run down the stream; 11 ripples per 121 frames."""
    c = Canvas(40, 116)
    t = k / n
    wob = 1.5 * math.sin(2 * math.pi * t)
    c.path(f"M13,0 L27,0 Q{29 + wob},60 30,100 L10,100 Q{11 + wob},60 13,0 Z", fill=c.vgrad(PAL["water_light"], PAL["water"]),
           sw=3)
    for j in range(4):
        y = ((t * 11 + j / 4) % 1.0) * 96 + 2
        c.path(f"M{f(16 - y * 0.03)},{f(y)} Q20,{f(y + 6)} {f(24 + y * 0.03)},{f(y)}", stroke="#ffffff", sw=2.5,
               extra='opacity="0.8"')
    # splash at the bottom
    for j in range(5):
        a = math.pi * (0.15 + 0.7 * j / 4)
        r = 8 + 4 * math.sin(2 * math.pi * (t * 11 + j / 5))
        c.circle(20 - math.cos(a) * r * 1.2, 104 - math.sin(a) * r * 0.6, 3.2, fill=PAL["water_light"], sw=2)
    return c


def bucket(w, h, color):
    c = Canvas(w, h)
    c.path(f"M8,16 L{w - 8},16 L{w - 18},{h - 6} L18,{h - 6} Z", fill=c.soft(color, 0.3))
    c.ellipse(w / 2, 16, w / 2 - 8, 9, fill=dark(color, 0.35))
    c.ellipse(w / 2, 18, w / 2 - 14, 5, fill=PAL["water"], stroke=False)
    for yy in (0.45, 0.75):
        y = 16 + (h - 22) * yy
        inset = 8 + 10 * yy
        c.line(inset + 2, y, w - inset - 2, y, stroke=dark(color, 0.3), sw=4)
    return c


def hay_bale():
    c = Canvas(150, 110)
    c.rect(6, 20, 138, 84, fill=c.soft(PAL["hay"], 0.3), r=14)
    for x in range(18, 140, 14):
        c.line(x, 26, x + 4, 98, stroke=PAL["hay_dark"], sw=2.5)
    c.line(44, 20, 44, 104, stroke=PAL["red"], sw=6)
    c.line(106, 20, 106, 104, stroke=PAL["red"], sw=6)
    for x, y in ((20, 16), (60, 10), (100, 14), (132, 18)):
        c.path(f"M{x},{y + 8} q4,-12 10,-14", stroke=PAL["hay_dark"], sw=3)
    return c


def dust_bin(front):
    """Dust bin at (108, 84): the back (inside and rim) and the front (body) between which the dust falls."""
    c = Canvas(130, 150)
    if not front:
        c.ellipse(65, 30, 56, 16, fill=dark(PAL["green"], 0.45))
        return c
    c.path("M9,30 L121,30 L108,144 L22,144 Z", fill=c.soft(PAL["green"], 0.3))
    c.path("M9,30 Q65,52 121,30", fill="none", sw=c.sw)
    for x in (40, 65, 90):
        c.line(x, 50, x * 0.92 + 5, 132, stroke=dark(PAL["green"], 0.25), sw=4)
    c.rect(4, 24, 122, 12, fill="none", r=6, stroke=False)
    return c


def dust_heap(seed):
    c = Canvas(100, 56)
    rnd = random.Random(seed)
    pts = [(8, 48)]
    for i in range(1, 8):
        x = 8 + 84 * i / 8
        pts.append((x, 48 - (20 + 16 * math.sin(math.pi * i / 8) + rnd.uniform(-5, 5))))
    pts.append((92, 48))
    c.path(smooth_path(pts, closed=True), fill=c.soft("#a08a72", 0.25))
    for _ in range(6):
        x, y = rnd.uniform(20, 80), rnd.uniform(28, 44)
        c.circle(x, y, rnd.uniform(2, 4), fill="#7d6a55", stroke=False)
    c.line(rnd.uniform(24, 40), 30, rnd.uniform(44, 60), 26, stroke=PAL["hay_dark"], sw=2.5)
    return c


def puddle(seed, color, w=130, h=64, light_=True):
    c = Canvas(w, h)
    rnd = random.Random(seed)
    pts = []
    for i in range(10):
        a = 2 * math.pi * i / 10
        r = 1 + rnd.uniform(-0.15, 0.1)
        pts.append((w / 2 + (w / 2 - 8) * r * math.cos(a), h / 2 + (h / 2 - 6) * r * math.sin(a)))
    c.blob(pts, fill=c.soft(color, 0.25), sw=3.5)
    if light_:
        c.shine(w * 0.35, h * 0.38, w * 0.14, h * 0.08, rot=-8, op=0.7)
    else:
        for _ in range(5):
            c.circle(rnd.uniform(20, w - 20), rnd.uniform(16, h - 16), rnd.uniform(3, 6), fill=dark(color, 0.3),
                     stroke=False)
    return c


def cobweb(corner):
    """A cobweb spun into a wall corner (corner: +1 top-right, -1 top-left)."""
    c = Canvas(134, 134)
    ox = 130 if corner > 0 else 4
    oy = 4
    grey = "#6f6a66"
    for i in range(6):
        a = math.radians(90 * i / 5)
        dx = -math.cos(a) if corner > 0 else math.cos(a)
        c.line(ox, oy, ox + dx * 126, oy + math.sin(a) * 126, stroke=grey, sw=2.5)
    for r in (30, 58, 86, 114):
        pts = []
        for i in range(6):
            a = math.radians(90 * i / 5)
            dx = -math.cos(a) if corner > 0 else math.cos(a)
            pts.append((ox + dx * r, oy + math.sin(a) * r))
        d = f"M{f(pts[0][0])},{f(pts[0][1])}"
        for p, q in zip(pts, pts[1:]):
            mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            mx += (ox - mx) * 0.12
            my += (oy - my) * 0.12
            d += f" Q{f(mx)},{f(my)} {f(q[0])},{f(q[1])}"
        c.path(d, stroke=grey, sw=2.5)
    # a little spider
    sx, sy = (ox - 70 * corner, 78)
    for k in (-1, 1):
        for j in range(3):
            c.path(f"M{f(sx)},{f(sy)} q{f(k * 10)},{f(-6 + j * 6)} {f(k * 14)},{f(2 + j * 6)}", stroke=INK, sw=2.5)
    c.line(sx, sy - 10, sx, oy + 40, stroke=grey, sw=1.5)
    c.circle(sx, sy, 8, fill="#4b3a33", sw=2.5)
    c.circle(sx - 3, sy - 2, 2.2, fill="#ffffff", stroke=False)
    c.circle(sx + 3, sy - 2, 2.2, fill="#ffffff", stroke=False)
    return c


def broom():
    c = Canvas(100, 180)
    c.rect(44, 4, 12, 112, fill=c.soft(PAL["wood"], 0.3), r=6)
    c.path("M28,112 L72,112 L92,172 Q50,180 8,172 Z", fill=c.soft(PAL["hay"], 0.3))
    for x in range(18, 86, 10):
        c.line(50 + (x - 50) * 0.5, 118, x, 170, stroke=PAL["hay_dark"], sw=2.5)
    c.rect(24, 108, 52, 14, fill=PAL["red"], r=5)
    return c


def mop():
    """A string mop: a thick, floppy head of soft strands gathered under a clamp, wet at the tips."""
    c = Canvas(100, 180)
    c.rect(44, 4, 12, 104, fill=c.soft(PAL["blue"], 0.3), r=6)
    head = ("M30,112 Q12,120 10,142 Q8,160 16,170 Q26,178 36,170 Q44,178 52,172 Q62,178 70,170"
            " Q80,176 86,166 Q94,152 90,136 Q86,118 70,112 Z")
    c.path(head, fill=c.soft("#f1ede2", 0.15))
    # strands: soft waves from the clamp, fanning out and curling at the tips
    for i, x in enumerate((18, 28, 38, 50, 62, 72, 82)):
        bend = 5 if i % 2 else -5
        c.path(f"M{(x + 50) / 2:.1f},118 Q{x + bend},140 {x},{164 + (i % 3) * 3}", stroke="#c9c2b0", sw=3)
    c.rect(30, 104, 40, 16, fill=PAL["metal"], r=5)
    for x, y in ((24, 176), (60, 178)):
        c.path(f"M{x},{y - 6} Q{x + 4},{y - 1} {x},{y} Q{x - 4},{y - 1} {x},{y - 6} Z", fill=PAL["water"], sw=1.5)
    return c


def duster_stick():
    """A long stick with a feather duster; drawn upside down because the scene turns it by 180 degrees."""
    c = Canvas(112, 236)
    c.begin("rotate(180 56 118) translate(11 20)")
    c.rect(40, 70, 10, 136, fill=c.soft(PAL["wood"], 0.3), r=5)
    for i, col in enumerate([PAL["pink"], PAL["purple"], PAL["yellow"], PAL["pink"], PAL["purple"]]):
        a = math.radians(-150 + i * 30)
        x, y = 45 + 28 * math.cos(a), 60 + 40 * math.sin(a)
        c.ellipse(x, y, 12, 30, fill=c.soft(col, 0.3), sw=3.5, extra=f'transform="rotate({f(math.degrees(a) + 90)} {f(x)} {f(y)})"')
    c.rect(34, 60, 22, 18, fill=PAL["gold"], r=5)
    c.end()
    return c


def floor_brush():
    c = Canvas(150, 96)
    c.path("M30,40 L20,10 Q22,4 28,6 L44,40 Z", fill=c.soft(PAL["wood"], 0.3))
    c.rect(8, 38, 134, 30, fill=c.soft(PAL["orange"], 0.3), r=12)
    for x in range(16, 140, 9):
        c.line(x, 68, x, 88, stroke=INK, sw=5)
        c.line(x, 68, x, 86, stroke="#f6e7b0", sw=3)
    c.shine(60, 46, 34, 4, rot=0, op=0.6)
    return c


def pictures(add):
    add("HorseRoomCleaup/backbg.png", backbg())
    add("HorseRoomCleaup/bg.png", stable_front())
    for i in range(1, 25):
        add(f"HorseRoomCleaup/tap/{i}.png", tap((i - 1) / 24))
    for i in range(1, 122):
        add(f"HorseRoomCleaup/water/{i}.png", water(i - 1))
    add("HorseRoomCleaup/Thorki/1.png", bucket(96, 84, PAL["metal"]))
    add("HorseRoomCleaup/Thorki/2.png", hay_bale())
    add("HorseRoomCleaup/Thorki/3.png", bucket(100, 90, PAL["wood"]))
    add("HorseRoomCleaup/Thorki/4.png", dust_bin(False))
    add("HorseRoomCleaup/Thorki/5.png", dust_bin(True))
    for i in range(1, 6):
        add(f"HorseRoomCleaup/DustRemove/{i}.png", dust_heap(i))
    add("HorseRoomCleaup/DragRemoveThing/1.png", puddle(1, PAL["water"]))
    add("HorseRoomCleaup/DragRemoveThing/2.png", puddle(2, PAL["water"]))
    add("HorseRoomCleaup/DragRemoveThing/3.png", puddle(3, "#8a6a48", light_=False))
    add("HorseRoomCleaup/DragRemoveThing/4.png", puddle(4, "#8a6a48", light_=False))
    add("HorseRoomCleaup/DragRemoveThing/5.png", cobweb(+1))
    add("HorseRoomCleaup/DragRemoveThing/6.png", cobweb(-1))
    add("HorseRoomCleaup/Brush/1.png", broom())
    add("HorseRoomCleaup/Brush/2.png", mop())
    add("HorseRoomCleaup/Brush/3.png", duster_stick())
    add("HorseRoomCleaup/Brush/4.png", floor_brush())
