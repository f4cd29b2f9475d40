"""The two characters, drawn in layers so that separately animated parts line up with them.

The horse is drawn side-on, facing left, in its own frame of 600 x 560 units (y up, origin at the
bottom-left) with its eye at (73.5, 449). Each scene's horse picture places this frame so that the eye
lands where the scene puts the eye parts. The boy is drawn in a frame of 686 x 800 units with his
eyes centred at (344, 696) and his mouth at (342.5, 648.1).
"""
import math

from style import INK, PAL, dark, f, light, mix, smooth_part, smooth_path

HORSE_W, HORSE_H = 600, 560
HORSE_EYE = (73.5, 449.0)
EYE_RX, EYE_RY = 17.0, 21.0          # the eye opening of the big horse pictures

BOY_W, BOY_H = 686, 800
BOY_EYES = (344.0, 696.0)
BOY_EYE_DX = 24.0                     # half the distance between the boy's eyes
BOY_EYE_RX, BOY_EYE_RY = 12.0, 15.0
BOY_MOUTH = (342.5, 648.1)


def _rot(p, pivot, deg):
    """Rotates point p around pivot, clockwise on screen for positive degrees (y up)."""
    a = math.radians(-deg)
    x, y = p[0] - pivot[0], p[1] - pivot[1]
    return (pivot[0] + x * math.cos(a) - y * math.sin(a), pivot[1] + x * math.sin(a) + y * math.cos(a))


class HorseFrame:
    """Maps the horse's own y-up coordinates into the page of a canvas."""

    def __init__(self, c, ox=0.0, oy=0.0, s=1.0, flip=False):
        self.c, self.ox, self.oy, self.s, self.flip = c, ox, oy, s, flip

    def P(self, x, y):
        if self.flip:
            x = HORSE_W - x
        return (self.ox + x * self.s, self.c.h - (self.oy + y * self.s))

    def d(self, points, closed=True):
        return smooth_path([self.P(x, y) for x, y in points], closed)

    def sw(self, k=1.0):
        return self.c.sw * k


# --- the horse ----------------------------------------------------------------------------------

HEAD = [(38, 472), (92, 503), (150, 493), (188, 458), (194, 404), (166, 362), (116, 334), (66, 312),
        (28, 318), (10, 350), (14, 398), (26, 440)]
NECK = [(120, 446), (168, 486), (232, 444), (292, 384), (318, 338), (250, 290), (172, 300), (150, 372)]
BODY = [(182, 336), (160, 262), (196, 170), (300, 146), (420, 156), (474, 206), (484, 282), (452, 346),
        (378, 362), (300, 358)]
MANE_OUT = [(128, 512), (176, 506), (214, 486), (250, 452), (282, 414), (306, 380), (326, 344)]
MANE_IN = [(298, 346), (268, 380), (236, 414), (204, 444), (170, 466), (140, 474)]
TAIL = [(470, 332), (506, 344), (548, 306), (572, 236), (562, 158), (534, 118), (518, 172), (508, 246), (486, 292)]
# legs: (top x, top y, length, width); the first two are the near legs, drawn in front of the body
LEGS = {"front_far": (238, 200, 200, 30), "back_far": (400, 196, 196, 32),
        "front_near": (206, 196, 196, 32), "back_near": (438, 200, 200, 34)}


def _leg(c, F, name, swing, coat, far, hoof_col=None):
    x, y, length, w = LEGS[name]
    pivot = (x, y)
    back = name.startswith("back")
    knee = y - length * 0.52
    # a gentle bend for the hind leg (hock) and a straight foreleg, swung around the top
    pts = [(x - w / 2 - 4, y + 20), (x + w / 2 + 4, y + 20)]
    if back:
        pts += [(x + w / 2 + 2, knee + 10), (x + w / 2 - 2, 30), (x - w / 2 + 2, 30), (x - w / 2 - 6, knee + 18)]
    else:
        pts += [(x + w / 2, knee), (x + w / 2 - 2, 30), (x - w / 2 + 2, 30), (x - w / 2, knee)]
    pts = [_rot(p, pivot, swing) for p in pts]
    base = dark(coat, 0.18) if far else coat
    c.path(F.d(pts), fill=c.soft(base, 0.15), sw=F.sw())
    # hoof
    hx, hy = _rot((x, 22), pivot, swing)
    hw = w / 2 + 3
    hoof = [(hx - hw, hy + 10), (hx + hw, hy + 10), (hx + hw + 2, hy - 10), (hx - hw - 2, hy - 10)]
    hoof = [_rot(p, (hx, hy), swing) for p in hoof]
    hoof_col = hoof_col or PAL["hoof"]
    c.path(F.d(hoof), fill=dark(hoof_col, 0.1) if far else hoof_col, sw=F.sw())


def horse(c, F, *, eye="open", hole=False, walk=None, neck=0.0, chew=0.0, coat=None, mane=None, neck_drop=0.0, xray=False):
    """Draws the horse into canvas c through the frame F.

    eye: "open" draws the eye, "closed" a closed lid, "none" leaves it to separate parts (with hole=True
    the eye opening is cut out so that parts placed behind the picture show through).
    walk: None for standing, or the walk phase 0..1. neck: head and neck lowered by this many degrees.
    chew: 0..1 opens the mouth.
    """
    coat = coat or PAL["coat"]
    mane = mane or PAL["mane"]
    # an x-ray shows every part in the coat's blue
    muzzle_col = light(coat, 0.15) if xray else PAL["muzzle"]
    hoof_col = dark(coat, 0.2) if xray else PAL["hoof"]
    blush = not xray
    swing = [0.0, 0.0, 0.0, 0.0]
    bob = 0.0
    if walk is not None:
        a = 2 * math.pi * walk
        s = 16 * math.sin(a)
        swing = [s, -s, -s, s]   # front_far, back_far, front_near, back_near (diagonal pairs)
        bob = 3 * abs(math.cos(a))
    mask_id = None
    if hole:
        mask_id = c.uid("eyehole")
        ex, ey = F.P(*HORSE_EYE)
        c.defs.append(f'<mask id="{mask_id}" maskUnits="userSpaceOnUse" x="0" y="0" width="{c.w}" height="{c.h}">'
                      f'<rect width="{c.w}" height="{c.h}" fill="#fff"/>'
                      f'<ellipse cx="{f(ex)}" cy="{f(ey)}" rx="{f(EYE_RX * F.s)}" ry="{f(EYE_RY * F.s)}" fill="#000"/>'
                      f'</mask>')
    oy0 = F.oy
    F.oy = oy0 + bob * F.s
    # far legs and tail behind the body
    _leg(c, F, "front_far", swing[0], coat, True, hoof_col)
    _leg(c, F, "back_far", swing[1], coat, True, hoof_col)
    tail_sway = 0 if walk is None else 6 * math.sin(2 * math.pi * walk)
    tail = [(x + (tail_sway * (y < 300)), y) for x, y in TAIL]
    c.path(F.d(tail), fill=c.soft(mane, 0.25), sw=F.sw())
    c.path(F.d([(498, 320), (530, 280), (540, 200)], closed=False), stroke=light(mane, 0.3), sw=F.sw(0.6))
    c.path(F.d(BODY), fill=c.soft(coat, 0.28), sw=F.sw())
    # belly shade and a soft highlight on the back
    c.path(F.d([(206, 190), (300, 162), (410, 170), (440, 196), (300, 186)]), fill=dark(coat, 0.12), stroke=False,
           extra='opacity="0.5"')
    _leg(c, F, "front_near", swing[2], coat, False, hoof_col)
    _leg(c, F, "back_near", swing[3], coat, False, hoof_col)
    # neck and head, lowered around the withers
    pivot = (280, 330)

    def HT(p):
        q = _rot(p, pivot, -neck)
        return (q[0], q[1] - neck_drop)

    def R(points):
        return [HT(p) for p in points]
    if mask_id:
        c.begin(extra=f'mask="url(#{mask_id})"')
    # the neck blends into the body: filled without outline, then only its throat edge is drawn
    neck_pts = [F.P(*p) for p in R(NECK)]
    c.path(smooth_path(neck_pts), fill=c.soft(coat, 0.3), stroke=False)
    c.path(smooth_part(neck_pts, 7, 9), sw=F.sw())
    c.path(smooth_part(neck_pts, 0, 3), sw=F.sw())
    mane_pts = MANE_OUT + MANE_IN
    c.path(F.d(R(mane_pts)), fill=c.soft(mane, 0.25), sw=F.sw())
    for i in range(1, 5):
        a = MANE_OUT[i]
        b = MANE_IN[-i - 1]
        m = ((a[0] * 0.35 + b[0] * 0.65), (a[1] * 0.35 + b[1] * 0.65))
        c.path(F.d(R([a, m]), closed=False), stroke=light(mane, 0.25), sw=F.sw(0.55))
    # ears
    for ex0, tip in ((96, (100, 552)), (136, (166, 548))):
        ear = [(ex0, 486), (ex0 + 6, tip[1] - 26), tip, (ex0 + 38, 512), (ex0 + 36, 484)]
        c.path(F.d(R(ear)), fill=c.soft(coat, 0.25), sw=F.sw())
        inner = [(ex0 + 9, 494), (ex0 + 17, tip[1] - 24), (tip[0] + 1, tip[1] - 12), (ex0 + 25, 496)]
        if blush:
            c.path(F.d(R(inner)), fill=PAL["cheek"], stroke=False, extra='opacity="0.7"')
    jaw = 10 * chew
    head = [(x, y - (jaw if (y < 335 and x < 120) else 0)) for x, y in HEAD]
    c.path(F.d(R(head)), fill=c.soft(coat, 0.32), sw=F.sw())
    # muzzle
    muzzle = [(13, 396), (52, 388), (86, 352), (74, 318 - jaw), (36, 312 - jaw), (11, 336)]
    c.path(F.d(R(muzzle)), fill=c.soft(muzzle_col, 0.2), sw=F.sw())
    nx, ny = F.P(*HT((26, 364)))
    c.ellipse(nx, ny, 7 * F.s, 10 * F.s, fill=dark(muzzle_col, 0.45), stroke=False,
              extra=f'transform="rotate({f(-25 - neck)} {f(nx)} {f(ny)})"')
    if chew > 0.05:
        c.path(F.d(R([(12, 330 - jaw * 0.2), (40, 326 - jaw * 0.5), (66, 328 - jaw * 0.3)]), closed=False),
               stroke=INK, sw=F.sw(0.7))
    else:
        c.path(F.d(R([(16, 330), (44, 324), (64, 330)]), closed=False), stroke=INK, sw=F.sw(0.7))
    # cheek shine and blush
    cx, cy = F.P(*HT((138, 414)))
    if blush:
        c.ellipse(cx, cy, 20 * F.s, 13 * F.s, fill=PAL["cheek"], stroke=False, extra='opacity="0.45"')
    # forelock
    fl = [(84, 478), (104, 506), (126, 512), (146, 496), (128, 484), (118, 466), (100, 480)]
    c.path(F.d(R(fl)), fill=c.soft(mane, 0.3), sw=F.sw())
    if mask_id:
        c.end()
    ex, ey = F.P(*HT(HORSE_EYE))
    if hole:
        # the rim of the opening, drawn over the edge of the parts behind it
        c.ellipse(ex, ey, EYE_RX * F.s, EYE_RY * F.s, fill="none", sw=F.sw())
    elif eye == "open":
        horse_eye_open(c, ex, ey, F.s)
    elif eye == "closed":
        horse_eye_closed(c, ex, ey, F.s)
    F.oy = oy0


def horse_eye_open(c, ex, ey, s=1.0):
    c.ellipse(ex, ey, EYE_RX * s, EYE_RY * s, fill="#ffffff", sw=c.sw)
    c.ellipse(ex - 3 * s, ey + 1 * s, 10 * s, 13 * s, fill=PAL["eye"], stroke=False)
    c.circle(ex - 6 * s, ey - 4 * s, 3.6 * s, fill="#ffffff", stroke=False)


def horse_eye_closed(c, ex, ey, s=1.0, skin=None):
    skin = skin or PAL["coat"]
    c.ellipse(ex, ey, EYE_RX * s, EYE_RY * s, fill=skin, stroke=False)
    c.path(f"M{f(ex - 15 * s)},{f(ey + 2 * s)} Q{f(ex)},{f(ey + 13 * s)} {f(ex + 15 * s)},{f(ey + 2 * s)}",
           sw=c.sw)
    for dx in (-8, 0, 8):
        c.line(ex + dx * s, ey + 9 * s, ex + dx * 1.3 * s, ey + 15 * s, sw=c.sw * 0.6)


# --- the boy ------------------------------------------------------------------------------------

def boy(c, ox=0.0, oy=0.0, s=1.0, outfit="farm"):
    """Draws the boy with open eye sockets (his eye parts sit behind the picture) and no mouth."""
    def P(x, y):
        return (ox + x * s, c.h - (oy + y * s))

    def d(points, closed=True):
        return smooth_path([P(x, y) for x, y in points], closed)
    sw = c.sw
    shirt = PAL["shirt"] if outfit == "farm" else PAL["blue"]
    trousers = PAL["jeans"] if outfit == "farm" else PAL["white"]
    # legs and boots
    for lx in (300, 386):
        c.path(d([(lx - 34, 380), (lx + 34, 380), (lx + 30, 70), (lx - 30, 70)]), fill=c.soft(trousers, 0.2), sw=sw)
        c.path(d([(lx - 36, 86), (lx + 30, 86), (lx + 58, 40), (lx + 54, 8), (lx - 40, 8), (lx - 42, 50)]),
               fill=c.soft(PAL["boot"], 0.25), sw=sw)
    # arms behind the body
    for side in (-1, 1):
        sx = 343 + side * 78
        arm = [(sx - 22 * side, 588), (sx + 20 * side, 578), (sx + 48 * side, 430), (sx + 44 * side, 370),
               (sx + 14 * side, 372), (sx + 8 * side, 470)]
        c.path(d(arm), fill=c.soft(shirt, 0.25), sw=sw)
        hx, hy = P(sx + 30 * side, 358)
        c.circle(hx, hy, 26 * s, fill=c.soft(PAL["skin"], 0.2), sw=sw)
    # torso
    torso = [(270, 592), (416, 592), (446, 520), (430, 380), (256, 380), (240, 520)]
    c.path(d(torso), fill=c.soft(shirt, 0.3), sw=sw)
    if outfit == "farm":
        # overall bib and straps
        c.path(d([(286, 500), (400, 500), (404, 380), (282, 380)]), fill=c.soft(trousers, 0.25), sw=sw)
        for bx in (300, 386):
            c.path(d([(bx - 8, 592), (bx + 10, 592), (bx + 8, 500), (bx - 10, 500)]), fill=trousers, sw=sw)
            x_, y_ = P(bx, 492)
            c.circle(x_, y_, 7 * s, fill=PAL["yellow"], sw=sw * 0.7)
        x_, y_ = P(343, 450)
        c.rect(x_ - 26 * s, y_ - 18 * s, 52 * s, 36 * s, fill=dark(trousers, 0.1), r=6 * s, sw=sw * 0.8)
    else:
        c.path(d([(300, 590), (343, 540), (386, 590)], closed=False), stroke=PAL["white"], sw=sw * 2.2)
    # neck
    x_, y_ = P(343, 600)
    c.rect(x_ - 24 * s, y_ - 20 * s, 48 * s, 36 * s, fill=PAL["skin_dark"], r=8 * s, sw=sw)
    # ears
    for side in (-1, 1):
        x_, y_ = P(343 + side * 84, 684)
        c.ellipse(x_, y_, 17 * s, 23 * s, fill=c.soft(PAL["skin"], 0.2), sw=sw)
    # head with two eye sockets cut out
    mid = c.uid("boyeyes")
    lx, ly = P(BOY_EYES[0] - BOY_EYE_DX, BOY_EYES[1])
    rx, ry = P(BOY_EYES[0] + BOY_EYE_DX, BOY_EYES[1])
    c.defs.append(f'<mask id="{mid}" maskUnits="userSpaceOnUse" x="0" y="0" width="{c.w}" height="{c.h}">'
                  f'<rect width="{c.w}" height="{c.h}" fill="#fff"/>'
                  f'<ellipse cx="{f(lx)}" cy="{f(ly)}" rx="{f(BOY_EYE_RX * s)}" ry="{f(BOY_EYE_RY * s)}" fill="#000"/>'
                  f'<ellipse cx="{f(rx)}" cy="{f(ry)}" rx="{f(BOY_EYE_RX * s)}" ry="{f(BOY_EYE_RY * s)}" fill="#000"/>'
                  f'</mask>')
    c.begin(extra=f'mask="url(#{mid})"')
    hx, hy = P(343, 684)
    c.ellipse(hx, hy, 84 * s, 88 * s, fill=c.rgrad(light(PAL["skin"], 0.35), PAL["skin"], 0.4, 0.35, 0.7), sw=sw)
    for side in (-1, 1):
        x_, y_ = P(343 + side * 50, 650)
        c.ellipse(x_, y_, 16 * s, 10 * s, fill=PAL["cheek"], stroke=False, extra='opacity="0.55"')
    # nose
    c.path(d([(336, 676), (343, 664), (352, 670)], closed=False), stroke=PAL["skin_dark"], sw=sw * 0.9)
    # hair
    hair = [(262, 700), (258, 746), (290, 780), (340, 790), (392, 782), (424, 752), (428, 704), (410, 734),
            (380, 750), (350, 742), (326, 756), (300, 740), (282, 722)]
    c.path(d(hair), fill=c.soft(PAL["hair"], 0.25), sw=sw)
    # eyebrows
    for side in (-1, 1):
        ex = BOY_EYES[0] + side * BOY_EYE_DX
        (ax, ay), (bx, by), (qx, qy) = P(ex - 11, 720), P(ex + 11, 720), P(ex, 729)
        c.path(f"M{f(ax)},{f(ay)} Q{f(qx)},{f(qy)} {f(bx)},{f(by)}", stroke=PAL["hair"], sw=sw * 1.1)
    c.end()
    for x_, y_ in ((lx, ly), (rx, ry)):
        c.ellipse(x_, y_, BOY_EYE_RX * s, BOY_EYE_RY * s, fill="none", sw=sw * 0.8)
    if outfit == "farm":
        # a straw hat brim behind the hair line would hide the eyes; a cap peak instead
        x_, y_ = P(343, 770)
        c.path(d([(262, 740), (300, 784), (360, 792), (414, 776), (430, 744), (343, 762)]),
               fill=c.soft(PAL["red"], 0.25), sw=sw)
        c.path(d([(262, 744), (232, 736), (226, 724), (270, 728)]), fill=dark(PAL["red"], 0.1), sw=sw)
