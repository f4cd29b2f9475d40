"""Hoof shoeing: the lifted hoof seen from below, the fitted shoe with its six nail holes, nails and hammer."""
import hut
from style import INK, PAL, Canvas, dark, embed, f, light, round_button, smooth_path

# Nail heads sit where the scene puts them; the shoe picture is centred at (480, 206.5).
HEADS = [(395, 203.5), (407, 157.5), (435, 124), (526, 123), (554, 159), (565, 205)]
SHOE_C = (480, 206.5)
SHOE = (260, 292)
HOOF_C = (480, 352)
HOOF = (380, 560)


def shoe_path(cx, cy, outer=True):
    """The U of the shoe in page coordinates around centre (cx, cy) (the page of the shoe picture)."""
    # centre line through the nail holes, widened to both sides
    k = 1 if outer else -1
    off = 22 * k
    pts = []
    for (hx, hy) in HEADS:
        pts.append((hx - SHOE_C[0], hy - SHOE_C[1]))
    # extend the arms upwards to the heels
    left = [(-92, 110), (-88, 60)] + pts[:3]
    right = pts[3:] + [(88, 60), (92, 110)]
    line = left + right
    return [(cx + x, cy - y) for x, y in line]


def shoe(c, cx, cy, sw=None):
    sw = sw or c.sw
    line = shoe_path(cx, cy)
    d = smooth_path(line, closed=False)
    c.path(d, stroke=INK, sw=44 + 2 * sw)
    c.path(d, stroke=PAL["metal"], sw=44)
    c.path(d, stroke=light(PAL["metal"], 0.5), sw=12, extra='opacity="0.7"')
    for (hx, hy) in HEADS:
        x, y = cx + hx - SHOE_C[0], cy - (hy - SHOE_C[1])
        c.circle(x, y, 7, fill=PAL["metal_dark"], sw=sw * 0.6)


def hoof_closeup():
    w, h = HOOF
    c = Canvas(w, h)
    # the lower leg coming down from the top, with a white sock
    c.path(f"M110,0 L270,0 L282,250 L98,250 Z", fill=c.soft(PAL["coat"], 0.3))
    c.path(f"M96,190 Q190,170 284,190 L294,300 L86,300 Z", fill=c.soft("#fbf4ea", 0.2))
    # the sole seen from below: hoof wall, sole and frog; the shoe goes onto the wall's rim
    scx, scy = SHOE_C[0] - HOOF_C[0] + w / 2, h / 2 - (SHOE_C[1] - HOOF_C[1])
    wall = [(scx - 120, scy - 150), (scx - 130, scy - 40), (scx - 106, scy + 70), (scx - 56, scy + 110),
            (scx, scy + 120), (scx + 56, scy + 110), (scx + 106, scy + 70), (scx + 130, scy - 40),
            (scx + 120, scy - 150)]
    c.path(smooth_path(wall, closed=True), fill=c.soft(PAL["hoof"], 0.35))
    sole = [(scx - 80, scy - 130), (scx - 92, scy - 40), (scx - 70, scy + 50), (scx, scy + 76),
            (scx + 70, scy + 50), (scx + 92, scy - 40), (scx + 80, scy - 130)]
    c.path(smooth_path(sole, closed=True), fill=c.soft("#d9c0a0", 0.2), sw=c.sw * 0.8)
    c.path(f"M{f(scx - 40)},{f(scy - 120)} L{f(scx)},{f(scy + 30)} L{f(scx + 40)},{f(scy - 120)} Q{f(scx)},{f(scy - 90)} {f(scx - 40)},{f(scy - 120)} Z",
           fill=c.soft("#c4a27c", 0.2), sw=c.sw * 0.8)
    return c


def shoe_fitted():
    w, h = SHOE
    c = Canvas(w, h)
    shoe(c, w / 2, h / 2)
    return c


def nail_standing():
    c = Canvas(34, 68)
    c.rect(4, 4, 26, 11, fill=c.soft(PAL["silver"], 0.4), r=5, sw=3.5)
    c.path("M12,15 L22,15 L20,53 L17,63 L14,53 Z", fill=c.soft(PAL["silver"], 0.3), sw=3.5)
    return c


def nail_head():
    c = Canvas(24, 24)
    c.circle(12, 12, 9, fill=c.rgrad("#ffffff", PAL["silver_dark"]), sw=3.5)
    return c


def big_hammer():
    """Hoof hammer, 150 x 130: the handle's end at the bottom-left, near the anchor (0.15, 0)."""
    c = Canvas(150, 130)
    hut.hammer(c, 6, 8, 1.02)
    return c


def shoe_tool():
    c = Canvas(96, 96)
    inner = Canvas(SHOE[0], SHOE[1], sw=c.sw / 0.3)
    shoe(inner, SHOE[0] / 2, SHOE[1] / 2, sw=c.sw / 0.3)
    embed(c, inner, f"translate({f(48 - SHOE[0] * 0.15)} {f(48 - SHOE[1] * 0.15)}) scale(0.3)")
    return c


def nails_tool():
    c = Canvas(96, 96)
    for i, (x, rot) in enumerate(((30, -20), (48, 0), (66, 20))):
        c.begin(f"rotate({rot} {x} 52)")
        c.rect(x - 10, 18, 20, 8, fill=PAL["silver"], r=3, sw=3)
        c.path(f"M{x - 3},26 L{x + 3},26 L{x + 1},74 L{x},82 L{x - 1},74 Z", fill=PAL["silver"], sw=3)
        c.end()
    return c


def hammer_button():
    c = Canvas(96, 96)
    hut.hammer(c, 10, 12, 0.6)
    return c


def pictures(add):
    add("HorseRideing/legzoom/Khuar/1.png", hoof_closeup())
    add("HorseRideing/legzoom/Khuar/2.png", shoe_fitted())
    add("HorseRideing/legzoom/nail.png", nail_standing())
    add("HorseRideing/legzoom/nailtok.png", nail_head())
    add("HorseRideing/legzoom/Hammer.png", big_hammer())
    add("HorseRideing/legzoom/ButtonSprite/1.png", shoe_tool())
    add("HorseRideing/legzoom/ButtonSprite/2.png", nails_tool())
    add("HorseRideing/legzoom/ButtonSprite/3.png", hammer_button())
