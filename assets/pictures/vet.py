"""Veterinary treatment: clinic floor and wall, the horse and its x-ray, the tools and the glass."""
import characters as ch
import frontend
import scenery
from style import INK, PAL, Canvas, dark, f, light, round_button, smooth_path

XRAY_BLUE = "#1f3b63"
GLASS_R = 92


def clinic_floor():
    """The clinic's floor and skirting; the wall behind (HorseTreatment/wall.png) shows above it."""
    c = Canvas(960, 640)
    top = 640 - 330
    c.rect(0, top, 960, 640 - top, fill=c.vgrad("#d7f0e6", "#a9d9c6"), stroke=False)
    for x in range(-200, 1100, 120):
        c.line(x, top, x - 160, 640, stroke="#93c8b3", sw=3)
    for y in (top + 80, top + 190):
        c.line(0, y, 960, y, stroke="#93c8b3", sw=3)
    c.rect(-10, top - 18, 980, 24, fill=c.soft(PAL["white"], 0.0), r=4)
    return c


def wall():
    c = Canvas(980, 340)
    c.rect(0, 0, 980, 340, fill=c.vgrad("#fbf3e1", "#f2e2c2"), stroke=False)
    # a window, a red cross and a shelf with bottles
    c.rect(120, 50, 200, 150, fill=c.soft(PAL["sky"], 0.4), r=14)
    c.line(220, 52, 220, 198, sw=6)
    c.circle(560, 110, 54, fill=c.soft("#ffffff", 0.0))
    c.path("M548,76 L572,76 L572,98 L594,98 L594,122 L572,122 L572,144 L548,144 L548,122 L526,122 L526,98 L548,98 Z",
           fill=PAL["red"], sw=4)
    c.rect(700, 150, 200, 14, fill=c.soft(PAL["wood"], 0.3), r=5)
    for x, col in ((730, PAL["green"]), (780, PAL["blue"]), (830, PAL["pink"]), (870, PAL["yellow"])):
        c.rect(x - 14, 104, 28, 46, fill=c.soft(col, 0.35), r=8, sw=3.5)
        c.rect(x - 7, 94, 14, 12, fill=PAL["white"], r=3, sw=3)
    return c


def xray_picture():
    """The horse as an x-ray: the same outline, dark blue, with white bones; lines up with the horse picture."""
    c = Canvas(ch.HORSE_W, ch.HORSE_H)
    F = ch.HorseFrame(c, 0, 0, 1.0)
    ch.horse(c, F, eye="none", coat=XRAY_BLUE, mane="#2b4f80", xray=True)

    def P(x, y):
        return F.P(x, y)

    def bone(points, w=10):
        d = smooth_path([P(*p) for p in points], closed=False)
        c.path(d, stroke="#dfefff", sw=w)
    # skull
    c.path(smooth_path([P(*p) for p in [(30, 360), (20, 330), (60, 320), (120, 350), (170, 420), (150, 470),
                                          (100, 480), (50, 450)]]), fill="none", stroke="#dfefff", sw=8)
    x, y = P(78, 446)
    c.circle(x, y, 16, fill="none", stroke="#dfefff", sw=6)
    # spine from the skull to the tail
    bone([(160, 440), (220, 400), (280, 350), (360, 340), (440, 330), (500, 320), (540, 260)], 12)
    for i in range(8):
        x0 = 230 + i * 26
        bone([(x0, 338), (x0 - 10, 260), (x0 + 6, 200)], 6)
    # legs
    for (x0, y0) in ((206, 196), (238, 200), (400, 196), (438, 200)):
        bone([(x0, y0 + 20), (x0, y0 - 80), (x0 + 2, 40)], 9)
        x, y = P(x0, y0 - 80)
        c.circle(x, y, 8, fill="#dfefff", stroke=False)
    # hip and shoulder
    for (cx, cy) in ((200, 290), (430, 290)):
        x, y = P(cx, cy)
        c.ellipse(x, y, 34, 24, fill="none", stroke="#dfefff", sw=7)
    return c


def glass():
    c = Canvas(2 * GLASS_R, 2 * GLASS_R)
    c.circle(GLASS_R, GLASS_R, GLASS_R - 1, fill="#bfe6ff", stroke=False, extra='opacity="0.35"')
    c.shine(GLASS_R * 0.65, GLASS_R * 0.6, GLASS_R * 0.3, GLASS_R * 0.12, rot=-35, op=0.5)
    return c


def glass_frame():
    """The ring around the glass, with a handle to the bottom-right; the ring is centred on the picture."""
    w = 2 * GLASS_R + 90
    c = Canvas(w, w)
    cx = cy = w / 2
    c.line(cx + 0.7 * GLASS_R, cy + 0.7 * GLASS_R, w - 24, w - 24, stroke=INK, sw=30)
    c.line(cx + 0.7 * GLASS_R, cy + 0.7 * GLASS_R, w - 24, w - 24, stroke=PAL["red"], sw=22)
    c.circle(cx, cy, GLASS_R + 6, fill="none", stroke=INK, sw=24)
    c.circle(cx, cy, GLASS_R + 6, fill="none", stroke=PAL["metal"], sw=16)
    c.circle(cx, cy, GLASS_R + 6, fill="none", stroke="#ffffff", sw=4, extra='opacity="0.6"')
    return c


def syringe(c, x, y, push, s=1.0):
    """A syringe lying with its needle to the left; push 0..1 moves the plunger in."""
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)})")
    c.line(-70, 0, -40, 0, stroke=INK, sw=6)
    c.line(-70, 0, -40, 0, stroke=PAL["silver"], sw=3)
    c.rect(-44, -8, 10, 16, fill=PAL["silver"], r=3, sw=3)
    c.rect(-36, -18, 80, 36, fill="#ffffff", r=8, sw=4, extra='fill-opacity="0.9"')
    fill_w = 70 * (1 - push)
    if fill_w > 2:
        c.rect(-32, -12, fill_w, 24, fill=PAL["water"], r=5, stroke=False)
    for k in range(4):
        c.line(-20 + k * 16, -18, -20 + k * 16, -8, stroke=INK, sw=2.5)
    px = 44 - 70 * push
    c.rect(px - 4, -8, 40, 16, fill=PAL["silver"], r=3, sw=3)
    c.rect(px + 34, -22, 12, 44, fill=c.soft(PAL["blue"], 0.3), r=4, sw=3.5)
    c.rect(42, -26, 8, 52, fill=c.soft(PAL["blue"], 0.3), r=3, sw=3.5)
    c.end()


def tool_button(kind):
    """A wide, low pill: in the corner by the next button, the bandage's box stays clear of the
    next button's box even at the top of its pulse (see geometry.check)."""
    c = Canvas(104, 68)
    base = {"xray": PAL["blue"], "steth": PAL["green"], "syringe": PAL["purple"], "bandage": PAL["orange"]}[kind]
    c.rect(6, 9, 92, 54, fill=dark(base, 0.35), r=27, stroke=False)
    c.rect(6, 6, 92, 54, fill=c.rgrad(light(base, 0.45), base, 0.45, 0.3, 0.8), r=27)
    c.shine(34, 16, 20, 5, rot=-8, op=0.5)
    c.rect(17, 13, 70, 40, fill="#ffffff", r=20, stroke=False, extra='opacity="0.85"')
    if kind == "xray":
        c.circle(46, 30, 14, fill="#bfe6ff", stroke=INK, sw=5)
        c.line(56, 40, 68, 50, stroke=INK, sw=9)
        c.line(56, 40, 68, 50, stroke=PAL["red"], sw=4.5)
        c.path("M40,30 L52,30 M46,24 L46,36", stroke="#ffffff", sw=3.5)
    elif kind == "steth":
        # lying on its side to fill the low pill
        c.begin("translate(52 33) rotate(-90) scale(0.165) translate(-120 -210)")
        stethoscope_body(c)
        c.end()
    elif kind == "syringe":
        syringe(c, 50, 32, 0.0, 0.42)
    elif kind == "bandage":
        bandage(c, 52, 32, 0.5)
    return c


def stethoscope_body(c):
    """Drawn in a 240 x 420 page: chest piece at the top-left, ear pieces at the bottom."""
    sw = c.sw
    c.path("M70,96 Q70,180 120,220 Q170,250 170,330", stroke=INK, sw=20)
    c.path("M70,96 Q70,180 120,220 Q170,250 170,330", stroke=PAL["red"], sw=12)
    c.path("M120,330 Q120,400 150,410 M220,330 Q220,400 190,410", stroke=INK, sw=12)
    c.path("M120,330 Q120,400 150,410 M220,330 Q220,400 190,410", stroke=PAL["silver"], sw=6)
    c.path("M120,330 Q170,300 220,330", stroke=INK, sw=14)
    c.path("M120,330 Q170,300 220,330", stroke=PAL["silver"], sw=8)
    c.circle(150, 410, 9, fill=PAL["silver_dark"], sw=sw * 0.7)
    c.circle(190, 410, 9, fill=PAL["silver_dark"], sw=sw * 0.7)
    c.circle(70, 80, 34, fill=c.soft(PAL["silver"], 0.4))
    c.circle(70, 80, 20, fill=PAL["metal_dark"], sw=sw * 0.7)


def bandage(c, x, y, s=1.0):
    c.begin(f"translate({f(x)} {f(y)}) scale({f(s)}) rotate(-20)")
    c.rect(-40, -16, 80, 32, fill=c.soft("#f6d3a8", 0.3), r=14, sw=c.sw / s)
    c.rect(-14, -12, 28, 24, fill="#fbe9d2", r=5, sw=2.5 / s)
    for dx in (-28, 28):
        for dy in (-6, 6):
            c.circle(dx, dy, 1.8, fill=INK, stroke=False)
    c.end()


def pictures(add):
    add("HorseTreatment/bg.png", clinic_floor())
    add("HorseTreatment/wall.png", wall())
    add("HorseTreatment/Horse.png", frontend.horse_picture())
    add("HorseTreatment/Button/1.png", tool_button("xray"))
    add("HorseTreatment/Button/2.png", tool_button("steth"))
    add("HorseTreatment/Button/3.png", tool_button("syringe"))
    add("HorseTreatment/Button/4.png", tool_button("bandage"))
    c = Canvas(64, 52)
    c.ellipse(32, 26, 26, 19, fill=c.rgrad("#ffb3a8", "#ef6f62", 0.5, 0.5, 0.7), sw=4)
    c.ellipse(32, 26, 12, 8, fill="#d94a3e", stroke=False)
    add("HorseTreatment/stethoscop/1.png", c)
    c = Canvas(84, 76)
    c.path("M42,70 Q6,44 8,24 Q10,6 26,6 Q38,6 42,20 Q46,6 58,6 Q74,6 76,24 Q78,44 42,70 Z",
           fill=c.rgrad("#ffb0c0", PAL["red"], 0.4, 0.3, 0.8))
    c.shine(26, 22, 8, 5, rot=-30, op=0.7)
    add("HorseTreatment/stethoscop/2.png", c)
    c = Canvas(240, 430)
    stethoscope_body(c)
    add("HorseTreatment/stethoscop/3.png", c)
    c = Canvas(90, 60)
    bandage(c, 45, 30, 1.0)
    add("HorseTreatment/stethoscop/4.png", c)
    add("HorseTreatment/xray/frame.png", glass_frame())
    add("HorseTreatment/xray/galss.png", glass())
    add("HorseTreatment/xray/xray.png", xray_picture())
    for k in range(1, 6):
        c = Canvas(180, 60)
        syringe(c, 80, 30, (k - 1) / 4)
        add(f"HorseTreatment/injection/{k}.png", c)
