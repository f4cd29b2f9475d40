"""Main menu: background, title, the boy and the stable horse with their face parts, play and sound buttons."""
import math

import characters as ch
import lettering
import scenery
from style import INK, PAL, Canvas, dark, f, light, round_button, star_points

# The stable horse (main menu and stable cleaning) is the horse frame scaled so its eye is at (66, 416).
SMALL_S = 66.0 / ch.HORSE_EYE[0]
SMALL_OY = 416.0 - ch.HORSE_EYE[1] * SMALL_S
SMALL_W = round(ch.HORSE_W * SMALL_S)
SMALL_H = round(ch.HORSE_H * SMALL_S + SMALL_OY)


def horse_picture(s=1.0, oy=0.0, w=ch.HORSE_W, h=ch.HORSE_H, **kw):
    c = Canvas(w, h)
    ch.horse(c, ch.HorseFrame(c, 0, oy, s), eye="none", hole=True, **kw)
    return c


def horse_eye_parts(add, prefix, eye, pupil, lid, s=1.0, coat=None):
    """The three parts seen through the eye opening: white, pupil and the blinking lid.

    eye, pupil and lid are the positions the scene gives the parts in the horse's coordinates;
    each picture is drawn so that its content lines up with the opening at `eye`.
    """
    rx, ry = ch.EYE_RX * s, ch.EYE_RY * s
    # eye white: a little larger than the opening so that its edge hides under the rim
    c = Canvas(round(2 * rx + 8), round(2 * ry + 8))
    c.ellipse(c.w / 2, c.h / 2, rx + 3, ry + 3, fill="#ffffff", stroke=False)
    c.ellipse(c.w / 2, c.h / 2 + ry * 0.55, rx + 1, ry * 0.45, fill="#e8eef4", stroke=False)
    add(f"{prefix}/1.png", c)
    # pupil
    c = Canvas(round(22 * s + 4), round(28 * s + 4))
    c.ellipse(c.w / 2, c.h / 2, 10.5 * s, 13.5 * s, fill=c.rgrad("#6b4a36", PAL["eye"], 0.4, 0.6, 0.7), stroke=False)
    c.circle(c.w / 2 - 3.5 * s, c.h / 2 - 5 * s, 3.8 * s, fill="#ffffff", stroke=False)
    c.circle(c.w / 2 + 3.5 * s, c.h / 2 + 4 * s, 1.6 * s, fill="#ffffff", stroke=False)
    add(f"{prefix}/2.png", c)
    # eyelid: covers the whole opening from its own position; the closed line sits on the opening
    dx, dy = lid[0] - eye[0], lid[1] - eye[1]
    c = Canvas(round(2 * (rx + abs(dx) + 4)), round(2 * (ry + abs(dy) + 4)))
    ex, ey = c.w / 2 - dx, c.h / 2 + dy           # the opening's centre on this page (y down)
    c.rect(0, 0, c.w, c.h, fill=coat or PAL["coat"], stroke=False)
    c.path(f"M{f(ex - rx)},{f(ey - ry * 0.2)} Q{f(ex)},{f(ey - ry - 2)} {f(ex + rx)},{f(ey - ry * 0.2)}",
           fill=light(coat or PAL["coat"], 0.2), stroke=False)
    c.path(f"M{f(ex - rx + 1)},{f(ey + 1)} Q{f(ex)},{f(ey + ry * 0.6)} {f(ex + rx - 1)},{f(ey + 1)}", sw=c.sw * s)
    for k in (-0.55, 0, 0.55):
        x0 = ex + k * rx
        c.line(x0, ey + ry * 0.4, x0 + k * 4 - 1, ey + ry * 0.4 + 6 * s, sw=c.sw * 0.6 * s)
    add(f"{prefix}/3.png", c)


def boy_parts(add):
    """Eye whites, pupils, eyelids and mouth of the boy, each centred where the scenes put it."""
    (exc, eyc), dx = ch.BOY_EYES, ch.BOY_EYE_DX
    rx, ry = ch.BOY_EYE_RX, ch.BOY_EYE_RY
    c = Canvas(round(2 * (dx + rx + 4)), round(2 * (ry + 4)))
    for side in (-1, 1):
        c.ellipse(c.w / 2 + side * dx, c.h / 2, rx + 3, ry + 3, fill="#ffffff", stroke=False)
    add("HorseRoomCleaup/boy/1.png", c)
    # pupils at (340, 694.5): the same eye spacing
    c = Canvas(round(2 * (dx + 9)), 22)
    for side in (-1, 1):
        x = c.w / 2 + side * dx
        c.ellipse(x, c.h / 2, 7.5, 9.5, fill=c.rgrad("#5a3a22", "#2a1a10", 0.4, 0.6, 0.7), stroke=False)
        c.circle(x - 2.5, c.h / 2 - 3.5, 2.6, fill="#ffffff", stroke=False)
    add("HorseRoomCleaup/boy/2.png", c)
    # eyelids at (342.5, 701)
    ox, oy = 342.5 - exc, 701 - eyc
    c = Canvas(round(2 * (dx + rx + abs(ox) + 6)), round(2 * (ry + abs(oy) + 5)))
    cx, cy = c.w / 2 - ox, c.h / 2 + oy
    for side in (-1, 1):
        x = cx + side * dx
        c.ellipse(x, cy, rx + 4, ry + 4, fill=PAL["skin"], stroke=False)
        c.path(f"M{f(x - rx)},{f(cy + 1)} Q{f(x)},{f(cy + ry * 0.7)} {f(x + rx)},{f(cy + 1)}", sw=c.sw * 0.8)
    add("HorseRoomCleaup/boy/3.png", c)
    # mouths: all the same size so that swapping pictures keeps them in place
    add("HorseRoomCleaup/boy/4.png", mouth("smile"))
    add("mainMenu/lips/1.png", mouth("open"))
    add("mainMenu/lips/2.png", mouth("grin"))
    # the last frame of every talking loop, where the mouth stays: a closed, happy smile
    add("mainMenu/lips/3.png", mouth("closed smile"))


def mouth(kind):
    c = Canvas(64, 40)
    cx, cy = 32, 20
    if kind == "smile":
        c.path(f"M{cx - 18},{cy - 3} Q{cx},{cy + 12} {cx + 18},{cy - 3}", sw=c.sw * 0.9)
    elif kind == "grin":
        c.path(f"M{cx - 22},{cy - 7} Q{cx},{cy - 3} {cx + 22},{cy - 7} Q{cx + 14},{cy + 16} {cx},{cy + 16}"
               f" Q{cx - 14},{cy + 16} {cx - 22},{cy - 7} Z", fill="#8e2b22", sw=c.sw * 0.8)
        c.path(f"M{cx - 17},{cy - 5} Q{cx},{cy - 1} {cx + 17},{cy - 5} L{cx + 14},{cy} Q{cx},{cy + 3} {cx - 14},{cy} Z",
               fill="#ffffff", stroke=False)
        c.ellipse(cx, cy + 10, 8, 4, fill="#f08a80", stroke=False)
    elif kind == "open":
        c.ellipse(cx, cy + 2, 14, 11, fill="#8e2b22", sw=c.sw * 0.8)
        c.ellipse(cx, cy + 7, 8, 4, fill="#f08a80", stroke=False)
    elif kind == "closed smile":
        c.path(f"M{cx - 21},{cy - 5} Q{cx},{cy + 14} {cx + 21},{cy - 5}", sw=c.sw * 0.9)
        for side in (-1, 1):
            x = cx + side * 21
            c.path(f"M{x - side * 2},{cy - 9} Q{x + side * 1},{cy - 5} {x - side * 1},{cy - 1}", sw=c.sw * 0.6)
    return c


def boy_picture(outfit="farm"):
    c = Canvas(ch.BOY_W, ch.BOY_H)
    ch.boy(c, outfit=outfit)
    return c


def title_letters(c, text, size, baseline, max_width, grad, seed=0):
    """One line of the sign's lettering, centred, each letter slightly rocked and bobbing."""
    track = 0.9  # letters sit a little closer than the font's advance: their thick outlines touch
    size = lettering.fit(text, size, max_width / track)
    x = 280 - lettering.width(text, size) * track / 2
    for i, ch_ in enumerate(text, seed):
        adv = lettering.advance(ch_) * size * track
        if ch_ != " ":
            rot = 6 * math.sin(i * 1.7)
            y = baseline + 6 * math.sin(i * 1.1) * size / 84
            c.add(f'<text x="{f(x)}" y="{f(y)}" font-family="DejaVu Sans" font-weight="bold" font-size="{f(size)}"'
                  f' fill="{grad}" stroke="{INK}" stroke-width="{f(9 * size / 84)}" stroke-linejoin="round"'
                  f' paint-order="stroke" transform="rotate({f(rot)} {f(x + adv / 2)} {f(y - size * 0.36)})">'
                  f'{lettering.xml(ch_)}</text>')
        x += adv


def title(words="Horse Care"):
    c = Canvas(560, 260)
    # a wooden sign with the game's name
    c.path("M40,70 Q280,30 520,70 L540,200 Q280,240 20,200 Z", fill=c.soft(PAL["wood"], 0.3))
    c.path("M60,95 Q280,60 500,95", stroke=PAL["wood_dark"], sw=3)
    c.path("M50,180 Q280,210 510,180", stroke=PAL["wood_dark"], sw=3)
    for x, y in ((50, 85), (510, 85), (40, 190), (520, 190)):
        c.circle(x, y, 7, fill=PAL["metal"], sw=3)
    grad = c.vgrad("#fff3a0", PAL["orange"])
    # One line while it fits at nearly full size, else two lines.
    split = lettering.two_lines(words)
    if split is None or lettering.fit(words, 84, 470 / 0.9) >= 70:
        title_letters(c, words, 84, 166, 470, grad)
    else:
        title_letters(c, split[0], 62, 122, 420, grad)
        title_letters(c, split[1], 62, 188, 440, grad, seed=len(split[0]) + 1)
    # sparkle and a horseshoe on the sign
    for cx, cy, r in ((500, 40, 18), (36, 46, 13), (530, 232, 12)):
        c.poly(star_points(cx, cy, r, r * 0.45), fill=PAL["yellow"], sw=3)
    return c


def play_button():
    c = Canvas(180, 180)
    round_button(c, 90, 88, 80, PAL["green"])
    c.path("M70,48 L132,88 L70,128 Z", fill="#ffffff", sw=6)
    return c


def sound_button(on):
    c = Canvas(96, 96)
    round_button(c, 48, 47, 42, PAL["purple"])
    c.path("M24,38 L36,38 L52,24 L52,70 L36,56 L24,56 Z", fill="#ffffff", sw=4)
    if on:
        c.path("M60,36 Q67,47 60,58", stroke="#ffffff", sw=5)
        c.path("M67,29 Q79,47 67,65", stroke="#ffffff", sw=5)
    else:
        c.line(60, 34, 78, 60, stroke=PAL["red"], sw=8)
        c.line(78, 34, 60, 60, stroke=PAL["red"], sw=8)
    return c


def walking_horse(phase, w, h, flip=True):
    """A small walking horse (facing right), the whole horse frame scaled into w x h."""
    c = Canvas(w, h, sw=5.0 * (w / ch.HORSE_W) * 2.2)
    s = min(w / ch.HORSE_W, h / (ch.HORSE_H + 8))
    F = ch.HorseFrame(c, (w - ch.HORSE_W * s) / 2, 0, s, flip=flip)
    ch.horse(c, F, eye="open", walk=phase)
    return c


def pictures(add):
    add("mainMenu/bg.png", scenery.main_menu_bg())
    for name, words in lettering.versions("mainMenu/Title.png"):
        add(name, title(words))
    add("HorseRoomCleaup/boy.png", boy_picture("farm"))
    add("Spa/boy.png", boy_picture("spa"))
    boy_parts(add)
    add("HorseRoomCleaup/Horse.png", horse_picture(SMALL_S, SMALL_OY, SMALL_W, SMALL_H))
    horse_eye_parts(add, "HorseRoomCleaup/Horseeye", (66, 416), (65.5, 415), (71, 418), s=SMALL_S)
    add("mainMenu/play_btn.png", play_button())
    add("btn-sounfOn.png", sound_button(True))
    add("soundOn.png", sound_button(True))
    add("btn-soundOff.png", sound_button(False))
    add("soundOff.png", sound_button(False))
    for i in range(1, 13):
        add(f"mainMenu/horse/{i}.png", walking_horse((i - 1) / 12, 210, 200))
