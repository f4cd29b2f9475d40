"""Riding and dressing: the paddock, the big horse, the gear close-up with its four pieces and outlines."""
import math

import characters as ch
import frontend
import scenery
from style import INK, PAL, Canvas, dark, embed, f, light, round_button, smooth_path

SADDLE = PAL["red"]
PAD = PAL["blue"]
LEATHER = "#9a5a32"

# fitted pieces on the close-up: centre and size (see SIZES.md)
PIECES = {1: ((310.7, 492.7), (240, 200)),     # breast collar across the chest
          2: ((514.5, 251.5), (340, 264)),     # saddle pad with the girth strap
          3: ((556.5, 287.5), (270, 170)),     # saddle
          4: ((265, 468), (214, 214))}         # bridle with reins
SHADOWS = {1: (309.3, 457.3), 2: (514.5, 251.5), 3: (555, 287.5), 4: (266, 469), 5: (506, 186.7)}


def paddock_bg():
    c = Canvas(960, 640)
    scenery.sky(c)
    scenery.sun(c, 110, 90, 42)
    from style import cloud_shape
    cloud_shape(c, 420, 80, 150, 56)
    cloud_shape(c, 780, 130, 120, 46)
    scenery.hills(c, 300, 40, light(PAL["grass_dark"], 0.2), 41, n=6)
    scenery.tree(c, 900, 330, 0.7)
    scenery.hills(c, 360, 16, PAL["grass"], 42, n=6)
    scenery.fence(c, 300, 380, step=110)
    # the sandy riding ground
    c.path("M-10,420 Q480,390 970,420 L970,650 L-10,650 Z", fill=c.soft(PAL["earth"], 0.35))
    for x in range(40, 960, 130):
        c.path(f"M{x},{470 + (x % 3) * 30} q20,-6 40,0", stroke=PAL["earth_dark"], sw=3)
    scenery.grass_tufts(c, 400, 430, 43, 20)
    return c


# --- gear pieces, drawn in the close-up's screen frame ------------------------------------------

def draw_piece(c, n, X, Y, sw=None, outline_only=False):
    """Draws gear piece n with its centre at page point (X, Y), at close-up size."""
    sw = sw or c.sw
    st = dict(sw=sw)
    if outline_only:
        fill = lambda col: "none"  # noqa: E731
    else:
        fill = lambda col: c.soft(col, 0.3)  # noqa: E731
    if n == 1:
        # breast collar: a curved strap with a medallion
        d = (f"M{f(X - 105)},{f(Y - 50)} Q{f(X - 40)},{f(Y + 60)} {f(X + 100)},{f(Y + 20)} L{f(X + 104)},{f(Y + 50)}"
             f" Q{f(X - 50)},{f(Y + 92)} {f(X - 112)},{f(Y - 26)} Z")
        c.path(d, fill=fill(LEATHER), **st)
        c.circle(X + 10, Y + 48, 26, fill=fill(PAL["gold"]), **st)
        if not outline_only:
            c.circle(X + 10, Y + 48, 10, fill=PAL["red"], sw=sw * 0.6)
    elif n == 2:
        # saddle pad with a girth strap hanging down on the left
        d = f"M{f(X - 150)},{f(Y - 90)} L{f(X + 150)},{f(Y - 110)} Q{f(X + 162)},{f(Y + 20)} {f(X + 110)},{f(Y + 70)} L{f(X - 130)},{f(Y + 80)} Q{f(X - 165)},{f(Y)} {f(X - 150)},{f(Y - 90)} Z"
        c.path(d, fill=fill(PAD), **st)
        if not outline_only:
            c.path(f"M{f(X - 130)},{f(Y + 60)} L{f(X + 110)},{f(Y + 50)}", stroke="#ffffff", sw=sw * 1.4)
        c.rect(X - 30, Y + 60, 34, 62, fill=fill(LEATHER), r=6, **st)
    elif n == 3:
        # saddle seen from the side: pommel at the front (left), deep seat, high cantle, flap and stirrup
        flap = (f"M{f(X - 84)},{f(Y - 6)} L{f(X + 92)},{f(Y - 10)} Q{f(X + 100)},{f(Y + 40)} {f(X + 70)},{f(Y + 50)}"
                f" L{f(X - 60)},{f(Y + 52)} Q{f(X - 92)},{f(Y + 40)} {f(X - 84)},{f(Y - 6)} Z")
        c.path(flap, fill=fill(dark(SADDLE, 0.15)), **st)
        seat = (f"M{f(X - 120)},{f(Y - 56)} Q{f(X - 104)},{f(Y - 66)} {f(X - 88)},{f(Y - 40)} Q{f(X - 20)},{f(Y - 14)}"
                f" {f(X + 70)},{f(Y - 44)} Q{f(X + 112)},{f(Y - 80)} {f(X + 126)},{f(Y - 62)} Q{f(X + 130)},{f(Y - 20)}"
                f" {f(X + 96)},{f(Y + 4)} Q{f(X)},{f(Y + 22)} {f(X - 100)},{f(Y + 4)} Q{f(X - 126)},{f(Y - 20)} {f(X - 120)},{f(Y - 56)} Z")
        c.path(seat, fill=fill(SADDLE), **st)
        if not outline_only:
            c.path(f"M{f(X - 80)},{f(Y - 26)} Q{f(X - 10)},{f(Y - 2)} {f(X + 74)},{f(Y - 30)}", stroke=light(SADDLE, 0.45),
                   sw=sw * 0.8)
        c.rect(X - 8, Y + 20, 16, 44, fill=fill(LEATHER), r=4, **st)
        c.path(f"M{f(X - 20)},{f(Y + 62)} L{f(X + 20)},{f(Y + 62)} L{f(X + 14)},{f(Y + 80)} L{f(X - 14)},{f(Y + 80)} Z",
               fill=fill(PAL["metal"]), **st)
    elif n == 4:
        # reins: a loop of red rein with two gold rings and a leather keeper
        loop = (f"M{f(X - 76)},{f(Y - 56)} Q{f(X - 96)},{f(Y + 40)} {f(X - 10)},{f(Y + 70)} Q{f(X + 80)},{f(Y + 86)}"
                f" {f(X + 84)},{f(Y + 20)}")
        c.path(loop, stroke=INK, sw=sw * 3.2)
        if not outline_only:
            c.path(loop, stroke=PAL["red"], sw=sw * 1.9)
            c.path(loop, stroke=light(PAL["red"], 0.4), sw=sw * 0.5, extra='stroke-dasharray="10 12"')
        c.circle(X - 76, Y - 56, 16, fill="none", stroke=INK, sw=sw * 2.2)
        c.circle(X + 84, Y + 20, 16, fill="none", stroke=INK, sw=sw * 2.2)
        if not outline_only:
            c.circle(X - 76, Y - 56, 16, fill="none", stroke=PAL["gold"], sw=sw * 1.2)
            c.circle(X + 84, Y + 20, 16, fill="none", stroke=PAL["gold"], sw=sw * 1.2)
        c.rect(X - 22, Y + 60, 26, 22, fill=fill(LEATHER), r=5, **st)


def piece_picture(n):
    (cx, cy), (w, h) = PIECES[n]
    c = Canvas(w, h)
    draw_piece(c, n, w / 2, h / 2)
    return c


def shadow_picture(n):
    """A dashed outline of where a piece goes; drawn so that it falls on the fitted piece's place."""
    sx, sy = SHADOWS[n]
    if n == 5:
        c = Canvas(60, 90)
        c.rect(12, 10, 36, 70, fill="#ffffff", r=8, stroke="#ffffff", sw=4,
               extra='fill-opacity="0.25" stroke-dasharray="10 8"')
        return c
    (cx, cy), (w, h) = PIECES[n]
    dx, dy = cx - sx, cy - sy
    c = Canvas(round(w + 2 * abs(dx)), round(h + 2 * abs(dy)))
    c.begin(extra='opacity="0.8"')
    inner = Canvas(c.w, c.h)
    draw_piece(inner, n, c.w / 2 + dx, c.h / 2 - dy, outline_only=True)
    body = "".join(inner.body).replace(f'stroke="{INK}"', 'stroke="#ffffff" stroke-dasharray="12 9"')
    c.defs += inner.defs
    c.add(body)
    c.end()
    return c


def tool_icon(n):
    """The draggable piece in the column: a small version of the piece on a round plate."""
    c = Canvas(100, 100)
    (cx, cy), (w, h) = PIECES[n]
    s = min(80 / w, 80 / h)
    inner = Canvas(w, h, sw=c.sw / s)
    draw_piece(inner, n, w / 2, h / 2)
    embed(c, inner, f"translate({f(50 - w * s / 2)} {f(50 - h * s / 2)}) scale({f(s)})")
    return c


def plate():
    c = Canvas(112, 112)
    c.circle(56, 59, 50, fill=dark(PAL["wood"], 0.35), stroke=False)
    c.circle(56, 55, 50, fill=c.soft(PAL["wood_light"], 0.35))
    c.circle(56, 55, 38, fill=c.soft("#fff1d6", 0.2), sw=3)
    return c


def zoom_button(kind):
    c = Canvas(112, 112)
    round_button(c, 56, 55, 48, PAL["yellow"])
    # a magnifier over the thing to look at
    c.circle(54, 54, 30, fill="#ffffff", stroke=False)
    if kind == "belt":
        (_, _), (w, h) = PIECES[3]
        s = 46 / w
        inner = Canvas(w, h, sw=c.sw / s * 0.8)
        draw_piece(inner, 3, w / 2, h / 2)
        embed(c, inner, f"translate({f(54 - w * s / 2)} {f(50 - h * s / 2)}) scale({f(s)})")
    else:
        import hoof
        inner = Canvas(hoof.SHOE[0], hoof.SHOE[1], sw=c.sw / 0.17 * 0.8)
        hoof.shoe(inner, hoof.SHOE[0] / 2, hoof.SHOE[1] / 2, sw=c.sw / 0.17 * 0.8)
        embed(c, inner, f"translate({f(54 - hoof.SHOE[0] * 0.085)} {f(54 - hoof.SHOE[1] * 0.085)}) scale(0.17)")
    c.circle(54, 54, 30, fill="none", stroke=INK, sw=9)
    c.circle(54, 54, 30, fill="none", stroke=PAL["white"], sw=4)
    c.line(76, 76, 94, 94, stroke=INK, sw=14)
    c.line(76, 76, 94, 94, stroke=PAL["wood"], sw=8)
    return c


def closeup_bg():
    """The horse's side seen close: the neck rising to the top left, the back across, the paddock behind."""
    c = Canvas(960, 640)
    scenery.sky(c)
    scenery.hills(c, 250, 24, PAL["grass_light"], 44, n=4)
    scenery.fence(c, 190, 260, step=120)
    coat = PAL["coat"]

    def P(x, y):
        return (x, 640 - y)
    body = [(-40, -40), (-40, 300), (20, 520), (80, 700), (270, 700), (330, 520), (400, 404), (520, 386),
            (700, 378), (860, 392), (1000, 420), (1000, -40)]
    c.path(smooth_path([P(*p) for p in body], closed=True), fill=c.rgrad(light(coat, 0.35), coat, 0.4, 0.5, 0.8))
    mane = [(262, 700), (330, 520), (404, 402), (440, 396), (384, 470), (336, 590), (312, 700)]
    c.path(smooth_path([P(*p) for p in mane], closed=True), fill=c.soft(PAL["mane"], 0.25))
    for a, b in (((300, 640), (350, 520)), ((330, 600), (390, 450))):
        c.line(*P(*a), *P(*b), stroke=light(PAL["mane"], 0.3), sw=3)
    # shoulder and elbow lines, belly shade
    c.path(f"M{f(P(120, 240)[0])},{f(P(120, 240)[1])} Q{f(P(170, 330)[0])},{f(P(170, 330)[1])} {f(P(250, 380)[0])},{f(P(250, 380)[1])}",
           stroke=dark(coat, 0.2), sw=4)
    c.path(f"M0,600 Q480,560 960,600 L960,640 L0,640 Z", fill=dark(coat, 0.15), stroke=False, extra='opacity="0.6"')
    return c


def dress_on_horse():
    """The finished gear on the riding horse (600 x 560 frame); its box is centred at (233, 313.5)."""
    x0, y0, w, h = 3, 113.5, 460, 400
    c = Canvas(w, h)

    def P(x, y):
        return x - x0, h - (y - y0)
    # saddle pad, girth and saddle on the back
    X, Y = P(330, 300)
    c.path(f"M{f(X - 90)},{f(Y - 50)} L{f(X + 90)},{f(Y - 60)} Q{f(X + 100)},{f(Y + 10)} {f(X + 70)},{f(Y + 50)}"
           f" L{f(X - 80)},{f(Y + 56)} Q{f(X - 104)},{f(Y)} {f(X - 90)},{f(Y - 50)} Z", fill=c.soft(PAD, 0.3))
    c.path(f"M{f(X - 80)},{f(Y + 40)} L{f(X + 70)},{f(Y + 34)}", stroke="#ffffff", sw=6)
    gx, gy = P(300, 170)
    c.rect(gx - 14, Y + 40, 28, gy - Y - 40, fill=c.soft(LEATHER, 0.3), r=6)
    X, Y = P(336, 356)
    c.path(f"M{f(X - 80)},{f(Y - 26)} Q{f(X - 20)},{f(Y + 6)} {f(X + 60)},{f(Y - 40)} Q{f(X + 84)},{f(Y - 44)}"
           f" {f(X + 80)},{f(Y - 12)} Q{f(X + 70)},{f(Y + 40)} {f(X)},{f(Y + 44)} Q{f(X - 70)},{f(Y + 40)} {f(X - 80)},{f(Y - 26)} Z",
           fill=c.soft(SADDLE, 0.3))
    sx, sy = P(320, 250)
    c.rect(sx - 8, Y + 30, 16, sy - Y - 30, fill=LEATHER, r=4)
    c.path(f"M{f(sx - 18)},{f(sy)} Q{f(sx)},{f(sy + 22)} {f(sx + 18)},{f(sy)} Z", fill=PAL["metal"], sw=4)
    # breast collar
    a, b = P(182, 330), P(300, 300)
    c.path(f"M{f(a[0])},{f(a[1])} Q{f((a[0] + b[0]) / 2)},{f(a[1] + 40)} {f(b[0])},{f(b[1])}", stroke=INK, sw=16)
    c.path(f"M{f(a[0])},{f(a[1])} Q{f((a[0] + b[0]) / 2)},{f(a[1] + 40)} {f(b[0])},{f(b[1])}", stroke=LEATHER, sw=9)
    mx, my = P(236, 298)
    c.circle(mx, my, 12, fill=PAL["gold"], sw=4)
    # bridle on the head: nose band, cheek strap, brow band, reins to the saddle
    for pts_ in ([(14, 386), (60, 380), (92, 360)], [(92, 360), (128, 420), (150, 488)], [(60, 482), (108, 496), (150, 488)]):
        d = smooth_path([P(*p) for p in pts_], closed=False)
        c.path(d, stroke=INK, sw=14)
        c.path(d, stroke=LEATHER, sw=7)
    d = smooth_path([P(*p) for p in [(92, 360), (190, 330), (290, 352)]], closed=False)
    c.path(d, stroke=INK, sw=11)
    c.path(d, stroke=PAL["red"], sw=5)
    bx, by = P(92, 362)
    c.circle(bx, by, 10, fill=PAL["gold"], sw=4)
    return c


def pictures(add):
    add("HorseRideing/bg.png", paddock_bg())
    add("HorseRideing/horse.png", frontend.horse_picture())
    frontend.horse_eye_parts(add, "HorseRideing/Horseeye", (73.5, 448.5), (73.5, 448.5), (76.5, 450.5))
    add("HorseRideing/dress.png", dress_on_horse())
    add("HorseRideing/button/1.png", zoom_button("belt"))
    add("HorseRideing/button/2.png", zoom_button("hoof"))
    add("HorseRideing/ZoomBelt/bg.png", closeup_bg())
    add("HorseRideing/ButtonBack.png", plate())
    for n in range(1, 5):
        add(f"HorseRideing/ZoomBelt/ButtonSprite/{n}.png", tool_icon(n))
        add(f"HorseRideing/ZoomBelt/orignal/{n}.png", piece_picture(n))
    for n in range(1, 6):
        add(f"HorseRideing/ZoomBelt/shdow/{n}.png", shadow_picture(n))
