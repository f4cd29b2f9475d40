"""Pictures for the layout files: the selection landscape and boards, the star popup, the exit prompt.

These names are not asked for by the scenes' code; the layouts name them (listed in EXTRAS.md).
"""
import math

import activity_table
import hut
import lettering
import scenery
from style import INK, PAL, Canvas, cloud_shape, dark, f, framed_panel, light, round_button, sparkle, star_points

BOARD = (220, 200)
# What a board can show (the second column of activities/activities.tsv).
ICONS = ("hut", "stable", "riding", "feeding", "spa", "vet", "dressup")


def icon(c, kind, cx, cy, s=1.0):
    """A small picture of an activity, centred at (cx, cy)."""
    c.begin(f"translate({f(cx)} {f(cy)}) scale({f(s)})")
    if kind == "hut":
        c.path("M-46,40 L-46,-4 L0,-40 L46,-4 L46,40 Z", fill=c.soft(PAL["wood_light"], 0.3))
        c.path("M-56,-2 L0,-48 L56,-2", stroke=PAL["roof"], sw=12)
        c.path("M-56,-2 L0,-48 L56,-2", sw=3)
        c.path("M-14,40 L-14,10 Q0,0 14,10 L14,40", fill=PAL["wood_dark"])
    elif kind == "stable":
        c.path("M-20,-44 L6,30", stroke=PAL["wood"], sw=10)
        c.path("M-20,-44 L6,30", sw=3)
        c.path("M-10,24 L24,20 L40,46 L-22,46 Z", fill=c.soft(PAL["hay"], 0.3))
        for x in (-12, 2, 16, 30):
            c.line(x - 4, 30, x - 8, 44, stroke=PAL["hay_dark"], sw=3)
        for x, y in ((-40, 40), (-30, 30)):
            c.circle(x, y, 6, fill=PAL["earth"], sw=2.5)
    elif kind == "riding":
        c.path("M-24,-40 Q-44,-10 -38,14 Q-30,44 0,44 Q30,44 38,14 Q44,-10 24,-40", stroke=INK, sw=24)
        c.path("M-24,-40 Q-44,-10 -38,14 Q-30,44 0,44 Q30,44 38,14 Q44,-10 24,-40", stroke=PAL["metal"], sw=16)
        for x, y in ((-34, -12), (-30, 18), (0, 40), (30, 18), (34, -12)):
            c.circle(x, y, 3, fill=INK, stroke=False)
    elif kind == "feeding":
        c.path("M-44,-4 L44,-4 L34,40 L-34,40 Z", fill=c.soft(PAL["wood"], 0.25))
        c.path("M-40,-4 Q-30,-40 -10,-26 Q0,-48 14,-28 Q34,-40 40,-4 Z", fill=c.soft(PAL["hay"], 0.3))
        for x in (-24, 0, 24):
            c.line(x, 4, x * 0.8, 36, stroke=PAL["wood_dark"], sw=3)
    elif kind == "spa":
        c.path("M-20,-24 L20,-24 L26,40 L-26,40 Z", fill=c.soft(PAL["pink"], 0.3))
        c.rect(-10, -40, 20, 16, fill=PAL["white"], r=4)
        for x, y, r in ((30, -30, 12), (40, -2, 8), (-38, -10, 10), (-34, 20, 7)):
            c.circle(x, y, r, fill=c.rgrad("#ffffff", PAL["water_light"]), sw=3)
    elif kind == "vet":
        c.circle(0, 0, 42, fill=c.soft("#ffffff", 0.0))
        c.path("M-10,-30 L10,-30 L10,-10 L30,-10 L30,10 L10,10 L10,30 L-10,30 L-10,10 L-30,10 L-30,-10 L-10,-10 Z",
               fill=PAL["red"], sw=3)
    elif kind == "dressup":
        c.path("M-40,24 L-46,-24 L-22,0 L0,-36 L22,0 L46,-24 L40,24 Z", fill=c.soft(PAL["gold"], 0.35))
        c.rect(-42, 22, 84, 16, fill=PAL["gold_dark"], r=4)
        for x, col in ((-22, PAL["red"]), (0, PAL["blue"]), (22, PAL["green"])):
            c.circle(x, 30, 5, fill=col, sw=2)
    else:
        raise ValueError(f"no board picture {kind!r}; there are: {', '.join(ICONS)}")
    c.end()


def board(kind, n):
    w, h = BOARD
    c = Canvas(w, h)
    c.rect(w / 2 - 12, 130, 24, 66, fill=c.soft(PAL["wood_dark"], 0.2), r=6)
    c.path(f"M14,24 Q{w / 2},8 {w - 14},24 L{w - 8},130 Q{w / 2},146 8,130 Z", fill=c.soft(PAL["wood"], 0.3))
    c.path(f"M28,36 Q{w / 2},22 {w - 28},36 L{w - 24},118 Q{w / 2},132 24,118 Z", fill=c.soft("#fff1d6", 0.2), sw=3)
    for x, y in ((24, 30), (w - 24, 30)):
        c.circle(x, y, 5, fill=PAL["metal"], sw=2.5)
    icon(c, kind, w / 2, 78, 0.95)
    return c


def selection_land(w):
    """The landscape under the scrolling selection's boards, `w` units wide (1920 for seven boards:
    two screens). Hills, trees, grass and flowers keep their spacing on a wider land."""
    c = Canvas(w, activity_table.LAND_HEIGHT)
    per = w / 1920

    def count(n):
        return max(1, round(n * per))

    scenery.sky(c)
    scenery.sun(c, w - 140, 90, 44)
    scenery.hills(c, 330, 60, light(PAL["grass_dark"], 0.2), 31, n=count(10))
    trees = [200, 760, 1300, 1700]
    while trees[-1] + 550 < w - 100:
        trees.append(trees[-1] + 550)
    for x in trees:
        scenery.tree(c, x, 360, 0.7)
    scenery.hills(c, 420, 30, PAL["grass_light"], 32, n=count(12))
    half, quarter = f(w / 2), f(w / 4)
    c.path(f"M-20,470 Q{quarter},440 {half},470 T{w + 20},470 L{w + 20},500 Q{f(w * 3 / 4)},475 {half},500 T-20,500 Z",
           fill=c.soft(PAL["earth"], 0.3))
    scenery.hills(c, 520, 14, PAL["grass"], 33, n=count(12))
    scenery.grass_tufts(c, 520, 630, 34, count(90))
    scenery.flowers(c, 540, 630, 35, count(30))
    return c


def cloud(w, h):
    c = Canvas(w, h)
    cloud_shape(c, w / 2, h / 2 + h * 0.02, w / 1.42, h / 1.62)
    return c


def star_popup_panel():
    """The reward under the three stars: a rainbow they sit on, a cloud at each end and the horse's
    happy face in the arch. The stars stand at (140, 140), (260, 110) and (380, 140) of this picture."""
    c = Canvas(520, 360)
    cx, cy = 260, 290
    bands = [(222, PAL["red"]), (194, PAL["orange"]), (166, PAL["yellow"]), (138, PAL["green"]), (110, PAL["blue"])]
    for r, _ in bands:
        c.path(f"M{cx - r},{cy} A{r},{r} 0 0 1 {cx + r},{cy}", stroke=INK, sw=34)
    for r, col in bands:
        c.path(f"M{cx - r},{cy} A{r},{r} 0 0 1 {cx + r},{cy}", stroke=light(col, 0.15), sw=26)
    # the arch is filled with a bright sky, so that the popup reads as one picture over any scene
    c.path(f"M{cx - 96},{cy} A96,96 0 0 1 {cx + 96},{cy} Z", fill=c.vgrad("#d9f2ff", "#fffbe8"), stroke=False)
    for x in (cx - 146, cx + 146):
        cloud_shape(c, x, 300, 150, 80)
    # the horse's face, front on, eyes shut with joy
    coat, dk = PAL["coat"], dark(PAL["coat"], 0.25)
    for side in (-1, 1):
        c.path(f"M{cx + side * 22},232 L{cx + side * 46},190 L{cx + side * 52},240 Z", fill=c.soft(coat, 0.25))
        c.path(f"M{cx + side * 30},228 L{cx + side * 44},202 L{cx + side * 46},232 Z", fill=PAL["pink"], stroke=False)
    c.ellipse(cx, 266, 50, 54, fill=c.rgrad(light(coat, 0.3), coat, 0.45, 0.3, 0.8))
    c.path(f"M{cx - 22},220 Q{cx - 6},200 {cx + 6},214 Q{cx + 16},200 {cx + 24},222 Q{cx},230 {cx - 22},220 Z",
           fill=c.soft(PAL["mane"], 0.25))
    c.ellipse(cx, 306, 38, 28, fill=c.soft(PAL["muzzle"], 0.2))
    for side in (-1, 1):
        c.ellipse(cx + side * 14, 300, 5, 7, fill=dk, stroke=False)
        c.path(f"M{cx + side * 30},256 Q{cx + side * 20},244 {cx + side * 10},256", sw=4.5)
        c.ellipse(cx + side * 34, 276, 10, 6, fill=PAL["cheek"], stroke=False, extra='opacity="0.6"')
    c.path(f"M{cx - 18},318 Q{cx},332 {cx + 18},318", sw=4)
    # confetti
    for x, y, col in ((40, 150, PAL["pink"]), (480, 150, PAL["purple"]), (70, 60, PAL["yellow"]),
                      (450, 60, PAL["green"]), (20, 230, PAL["blue"]), (500, 230, PAL["red"])):
        c.circle(x, y, 7, fill=col, sw=2.5)
    for x, y in ((200, 28), (330, 24), (110, 250), (410, 250)):
        sparkle(c, x, y, 10, fill=PAL["gold"])
    return c


def draw_star(c):
    """The reward's star on 150 units: a shadow, the golden star and its shine."""
    c.poly(star_points(75, 80, 68, 32), fill=dark(PAL["gold"], 0.35), stroke=False)
    c.poly(star_points(75, 76, 68, 32), fill=c.rgrad("#fff6b0", PAL["gold"], 0.45, 0.35, 0.7), sw=6)
    c.poly(star_points(66, 64, 22, 10), fill="#ffffff", stroke=False, extra='opacity="0.55"')


def big_star():
    c = Canvas(150, 150)
    draw_star(c)
    return c


def board_star():
    """The small star a finished activity keeps on its board in the selection: the popup's star, smaller."""
    c = Canvas(64, 64)
    c.begin("scale(0.4)")
    draw_star(c)
    c.end()
    return c


def exit_panel(question="Leave the game?"):
    c = Canvas(480, 320)
    framed_panel(c, 10, 10, 460, 290)
    # the question in words for the grown-ups, over a door with an arrow going out for the child
    size = lettering.fit(question, 36, 390)
    c.text(240, 56 + size * 0.73, lettering.xml(question), size, INK, stroke=False)
    c.begin("translate(270 228) scale(0.78) translate(-270 -228)")
    c.rect(170, 60, 100, 150, fill=c.soft(PAL["wood_dark"], 0.2), r=8)
    c.path("M170,60 L230,78 L230,228 L170,210 Z", fill=c.soft(PAL["wood_light"], 0.3))
    c.circle(220, 150, 6, fill=PAL["gold"], sw=2.5)
    c.path("M286,136 L336,136 L336,118 L370,146 L336,174 L336,156 L286,156 Z", fill=PAL["orange"], sw=4)
    c.end()
    c.text(240, 262, "?", 44, PAL["blue"], sw=5)
    return c


def yes_no(yes):
    c = Canvas(120, 120)
    round_button(c, 60, 58, 52, PAL["green"] if yes else PAL["red"])
    if yes:
        c.path("M34,60 L52,78 L88,40", stroke="#ffffff", sw=14)
        c.path("M34,60 L52,78 L88,40", stroke=INK, sw=3)
    else:
        c.path("M38,36 L82,80 M82,36 L38,80", stroke="#ffffff", sw=14)
    return c


def shade():
    c = Canvas(960, 640)
    c.rect(0, 0, 960, 640, fill="#000000", stroke=False, extra='opacity="0.55"')
    return c


def pictures(add):
    activities = activity_table.chosen()
    for a in activities:
        add(a.board_picture, board(a.picture, a.number))
    add("selection/land.png", selection_land(activity_table.land_width(activities)))
    add("selection/cloud1.png", cloud(200, 100))
    add("selection/cloud2.png", cloud(150, 80))
    add("starsPop/panel.png", star_popup_panel())
    add("starsPop/star.png", big_star())
    add("selection/star.png", board_star())
    for name, words in lettering.versions("exitMenu/panel.png"):
        add(name, exit_panel(words))
    add("exitMenu/yes.png", yes_no(True))
    add("exitMenu/no.png", yes_no(False))
    add("exitMenu/shade.png", shade())
