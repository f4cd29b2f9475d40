"""Hut making: the meadow, the seven hut parts, the tray buttons and the tools.

The hut stands across the middle of the screen: a timber frame (part 1), its front wall with a door
(part 2), the roof (part 3) and two lean-to side walls, bare (parts 5 left, 4 right) and painted red
(parts 7 left, 6 right, same size and place, so that the painted picture covers the bare one).
"""
import frontend
import scenery
from style import INK, PAL, Canvas, dark, f, light, round_button

# sizes chosen from the positions the scene uses (see SIZES.md)
FRAME = (740, 350)      # part 1 at (520, 349): x 150..890, y 174..524
FRONT = (460, 290)      # part 2 at (517.5, 242.5): x 287..747, y 97..387
ROOF = (780, 150)       # part 3 at (520, 568): x 130..910, y 493..643
WING = (250, 170)       # parts 4..7 at (269, 128) and (775, 128): y 43..213
PAINT = "#e2553f"


def planks(c, x, y, w, h, color, vertical=True, n=None):
    c.rect(x, y, w, h, fill=c.soft(color, 0.25), r=6)
    n = n or max(2, int((w if vertical else h) / 44))
    for i in range(1, n):
        if vertical:
            xx = x + w * i / n
            c.line(xx, y + 4, xx, y + h - 4, stroke=dark(color, 0.25), sw=3)
        else:
            yy = y + h * i / n
            c.line(x + 4, yy, x + w - 4, yy, stroke=dark(color, 0.25), sw=3)
    for i in range(n):
        k = (i * 37) % 11
        if vertical:
            xx = x + w * (i + 0.5) / n
            c.path(f"M{f(xx - 4)},{f(y + h * 0.2 + k * 6)} q6,12 0,24", stroke=dark(color, 0.15), sw=2)


def part_frame():
    w, h = FRAME
    c = Canvas(w, h)
    wood = PAL["wood"]
    # gable outline: two posts, a beam and the rafters meeting under the roof
    c.path(f"M40,{h - 6} L40,150 L{w / 2},20 L{w - 40},150 L{w - 40},{h - 6} L{w - 90},{h - 6} L{w - 90},170"
           f" L{w / 2},70 L90,170 L90,{h - 6} Z", fill=c.soft(wood, 0.25))
    planks(c, 150, 130, w - 300, h - 136, PAL["wood_light"], n=10)
    # hay-loft window
    c.path(f"M{w / 2 - 50},165 L{w / 2 + 50},165 L{w / 2 + 50},105 Q{w / 2},70 {w / 2 - 50},105 Z", fill="#5a3a29")
    c.path(f"M{w / 2 - 40},160 L{w / 2 + 40},160 L{w / 2 + 40},112 Q{w / 2},84 {w / 2 - 40},112 Z", fill=PAL["hay"],
           sw=3)
    c.rect(20, 84, 110, 30, fill=c.soft(PAL["wood_dark"], 0.3), r=8)
    c.rect(w - 130, 84, 110, 30, fill=c.soft(PAL["wood_dark"], 0.3), r=8)
    return c


def part_front():
    w, h = FRONT
    c = Canvas(w, h)
    planks(c, 6, 30, w - 12, h - 36, PAL["plank"], vertical=False, n=6)
    c.rect(4, 14, w - 8, 30, fill=c.soft(PAL["wood_dark"], 0.3), r=8)
    # the big door
    dx, dw = w / 2 - 80, 160
    c.path(f"M{dx},{h - 8} L{dx},100 Q{w / 2},50 {dx + dw},100 L{dx + dw},{h - 8} Z", fill=c.soft(PAL["wood_dark"], 0.2))
    c.path(f"M{dx + 4},{h - 12} L{dx + dw - 4},120 M{dx + dw - 4},{h - 12} L{dx + 4},120", stroke=PAL["wood_light"], sw=9)
    c.path(f"M{dx},{h - 8} L{dx},100 Q{w / 2},50 {dx + dw},100 L{dx + dw},{h - 8}", sw=c.sw)
    # windows with flower boxes
    for wx in (40, w - 130):
        c.rect(wx, 90, 90, 80, fill=c.soft(PAL["sky"], 0.5), r=10)
        c.line(wx + 45, 92, wx + 45, 168, sw=4)
        c.line(wx + 2, 130, wx + 88, 130, sw=4)
        c.rect(wx - 6, 170, 102, 24, fill=PAL["wood_dark"], r=5)
        for k in range(4):
            c.circle(wx + 10 + k * 25, 166, 8, fill=[PAL["red"], PAL["yellow"], PAL["pink"], PAL["orange"]][k], sw=2.5)
    return c


def part_roof():
    w, h = ROOF
    c = Canvas(w, h)
    c.path(f"M10,{h - 10} L{w / 2 - 120},14 L{w / 2 + 120},14 L{w - 10},{h - 10} Z", fill=c.soft(PAL["roof"], 0.25))
    for i in range(1, 4):
        y = 14 + (h - 24) * i / 4
        x0 = 10 + (w / 2 - 130) * (1 - i / 4)
        c.path(f"M{f(x0 + 10)},{f(y)} L{f(w - x0 - 10)},{f(y)}", stroke=PAL["roof_dark"], sw=3)
    c.rect(w / 2 - 140, 4, 280, 22, fill=c.soft(PAL["roof_dark"], 0.3), r=10)
    c.path(f"M10,{h - 10} L{w - 10},{h - 10}", sw=c.sw)
    # a weather vane horse shoe
    c.path(f"M{w / 2 - 18},30 Q{w / 2 - 22},56 {w / 2},60 Q{w / 2 + 22},56 {w / 2 + 18},30", stroke=PAL["gold"], sw=9)
    return c


def part_wing(painted, side):
    w, h = WING
    c = Canvas(w, h)
    color = PAINT if painted else PAL["wood_light"]
    # lean-to wall: taller towards the hut
    if side < 0:
        outline = f"M6,{h - 6} L6,70 L{w - 6},20 L{w - 6},{h - 6} Z"
    else:
        outline = f"M6,{h - 6} L6,20 L{w - 6},70 L{w - 6},{h - 6} Z"
    c.path(outline, fill=c.soft(color, 0.25))
    for i in range(1, 6):
        x = w * i / 6
        c.line(x, h - 10, x, 78 if (side < 0 and i < 2) else 40, stroke=dark(color, 0.3), sw=3)
    c.rect(6, h - 34, w - 12, 26, fill=c.soft(dark(color, 0.15) if painted else PAL["wood_dark"], 0.2), r=6)
    if not painted:
        # bare boards show knots
        for x, y in ((50, 100), (140, 80), (200, 120)):
            c.ellipse(x, y, 7, 4, fill=PAL["wood_dark"], stroke=False)
    else:
        c.path("M20,60 L40,110", stroke="#ffffff", sw=6, extra='opacity="0.35"')
    c.path(outline, sw=c.sw)
    return c


def tray_button(icon):
    c = Canvas(104, 104)
    c.rect(6, 8, 92, 92, fill=dark(PAL["wood"], 0.3), r=20, stroke=False)
    c.rect(6, 4, 92, 92, fill=c.soft(PAL["wood_light"], 0.35), r=20)
    c.rect(16, 14, 72, 72, fill=c.soft("#fff4dc", 0.2), r=14, sw=3)
    if icon == "frame":
        c.path("M26,80 L26,44 L52,24 L78,44 L78,80 L70,80 L70,48 L52,34 L34,48 L34,80 Z", fill=PAL["wood"], sw=3.5)
    elif icon == "front":
        c.rect(26, 40, 52, 40, fill=PAL["plank"], r=4, sw=3.5)
        c.path("M44,80 L44,58 Q52,50 60,58 L60,80", fill=PAL["wood_dark"], sw=3.5)
    elif icon == "roof":
        c.path("M20,68 L38,32 L66,32 L84,68 Z", fill=PAL["roof"], sw=3.5)
    elif icon == "wings":
        c.path("M20,80 L20,56 L44,44 L44,80 Z M60,80 L60,44 L84,56 L84,80 Z", fill=PAL["wood_light"], sw=3.5)
    elif icon == "nails":
        for x, rot in ((40, -12), (62, 12)):
            c.begin(f"rotate({rot} {x} 50)")
            c.rect(x - 10, 24, 20, 8, fill=PAL["metal"], r=3, sw=3)
            c.path(f"M{x - 3},32 L{x + 3},32 L{x + 1},74 L{x},80 L{x - 1},74 Z", fill=PAL["metal"], sw=3)
            c.end()
    return c


def hammer(c, ox, oy, s=1.0, sw=None):
    """A hammer with its handle at the bottom-left and its head at the top-right, striking to the right."""
    sw = sw or c.sw

    def T(x, y):
        return ox + x * s, oy + y * s
    hx, hy = T(0, 0)
    c.begin(f"translate({f(hx)} {f(hy)}) scale({f(s)})")
    c.path("M14,100 L80,34 L92,46 L26,112 Q16,116 10,110 Q6,104 14,100 Z", fill=c.soft(PAL["wood"], 0.3), sw=sw / s)
    c.path("M58,8 L84,-2 L120,34 L110,60 Z", fill=c.soft(PAL["metal"], 0.4), sw=sw / s)
    c.path("M58,8 L48,18 L100,70 L110,60 Z", fill=c.soft(PAL["metal_dark"], 0.2), sw=sw / s)
    c.path("M86,6 L112,32", stroke="#ffffff", sw=4 / s, extra='opacity="0.6"')
    c.end()


def paint_brush(c, ox, oy, s=1.0, sw=None):
    """A paint brush from the top-left handle to red bristles at the bottom-right."""
    sw = sw or c.sw
    c.begin(f"translate({f(ox)} {f(oy)}) scale({f(s)})")
    c.path("M8,14 Q4,6 12,4 Q20,2 24,10 L74,66 L62,78 Z", fill=c.soft(PAL["blue"], 0.3), sw=sw / s)
    c.path("M62,78 L74,66 L90,80 L76,94 Z", fill=c.soft(PAL["metal"], 0.4), sw=sw / s)
    c.path("M76,94 L90,80 Q112,92 126,112 Q128,126 118,128 Q98,116 76,94 Z", fill=c.soft(PAINT, 0.2), sw=sw / s)
    c.path("M96,100 Q108,108 116,120", stroke=light(PAINT, 0.4), sw=3 / s)
    c.end()


def pictures(add):
    add("hutmaking/bg.png", scenery.meadow_bg(seed=21, path_y=430))
    add("hutmaking/ApplyThing/1.png", part_frame())
    add("hutmaking/ApplyThing/2.png", part_front())
    add("hutmaking/ApplyThing/3.png", part_roof())
    add("hutmaking/ApplyThing/4.png", part_wing(False, +1))
    add("hutmaking/ApplyThing/5.png", part_wing(False, -1))
    add("hutmaking/ApplyThing/6.png", part_wing(True, +1))
    add("hutmaking/ApplyThing/7.png", part_wing(True, -1))
    for i, icon in enumerate(["frame", "front", "roof", "wings", "nails", "blank", "blank"], 1):
        add(f"hutmaking/Button/{i}.png", tray_button(icon))
    # tray icons of the hammer and the brush: they sit on the blank buttons 6 and 7
    c = Canvas(90, 90)
    hammer(c, 8, 14, 0.58)
    add("hutmaking/ButtonThing/1.png", c)
    c = Canvas(90, 90)
    paint_brush(c, 8, 6, 0.6)
    add("hutmaking/ButtonThing/2.png", c)
    # a nail: head at the top, point at the bottom
    c = Canvas(30, 68)
    c.rect(3, 4, 24, 10, fill=c.soft(PAL["metal"], 0.4), r=4, sw=3.5)
    c.path("M11,14 L19,14 L17,54 L15,62 L13,54 Z", fill=c.soft(PAL["metal"], 0.3), sw=3.5)
    add("hutmaking/nail/1.png", c)
    c = Canvas(124, 124)
    hammer(c, 2, 8, 0.96)
    add("hutmaking/Hammer.png", c)
    c = Canvas(140, 140)
    paint_brush(c, 6, 4, 1.0)
    add("hutmaking/PaintBrush.png", c)
    for i in range(1, 13):
        add(f"hutmaking/horse/{i}.png", frontend.walking_horse((i - 1) / 12, 140, 132))
