"""The parents' corner: its wall and panel, lettered labels and buttons, the volume steps, the
language buttons, the check of "stay in the game", the question of "start afresh", and the quiet
gate on the main menu with the bar that fills while a grown-up holds it."""
import lettering
import lines
from style import INK, PAL, Canvas, dark, framed_panel, light, round_button, wood_board

LABEL = (240, 60)
LANG = (112, 50)
SYSTEM = 2 * LANG[0] + 10  # "as the computer" spans both columns of languages


def background():
    c = Canvas(960, 640)
    c.rect(0, 0, 960, 640, fill=c.vgrad(light(PAL["wall"], 0.3), PAL["wall_dark"]), stroke=False)
    for x in range(0, 960, 80):
        c.line(x, 0, x, 640, stroke=dark(PAL["wall"], 0.06), sw=2)
    # a wooden frame around a calm paper panel
    framed_panel(c, 12, 8, 928, 608, r=34, drop=8)
    # the title's plank
    wood_board(c, 250, 28, 460, 84, base=PAL["wood_light"], r=18)
    return c


def title(words):
    c = Canvas(460, 84)
    size = lettering.fit(words, 42, 420)
    c.text(230, 42 + size * 0.36, lettering.xml(words), size, "#ffffff", sw=6)
    return c


def label(words, w=LABEL[0], h=LABEL[1], size=32, anchor="start", margin=8):
    c = Canvas(w, h)
    size = lettering.fit(words, size, w - margin - 8)
    x = margin if anchor == "start" else w / 2
    c.text(x, h / 2 + size * 0.36, lettering.xml(words), size, INK, stroke=False, anchor=anchor)
    return c


def speaker(c, cx, cy, waves, off=False):
    c.path(f"M{cx - 22},{cy - 9} L{cx - 10},{cy - 9} L{cx + 4},{cy - 22} L{cx + 4},{cy + 22} L{cx - 10},{cy + 9}"
           f" L{cx - 22},{cy + 9} Z", fill="#ffffff", sw=3.5)
    for i in range(waves):
        r = 12 + 8 * i
        c.path(f"M{cx + 4 + r * 0.5},{cy - r * 0.85} A{r},{r} 0 0 1 {cx + 4 + r * 0.5},{cy + r * 0.85}",
               stroke="#ffffff", sw=4.5)
    if off:
        c.path(f"M{cx + 10},{cy - 10} L{cx + 26},{cy + 6} M{cx + 26},{cy - 10} L{cx + 10},{cy + 6}", stroke="#ffffff", sw=5)


def volume_step(step):
    c = Canvas(72, 72)
    round_button(c, 36, 35, 31, PAL["red"] if step == 0 else PAL["blue"], sw=3.5)
    speaker(c, 32, 35, step, off=step == 0)
    return c


def chosen(w, h, r):
    c = Canvas(w, h)
    c.rect(3, 3, w - 6, h - 6, fill=light(PAL["gold"], 0.55), r=r, stroke=PAL["gold_dark"], sw=4)
    return c


def wide_button(words, w, h, base):
    c = Canvas(w, h)
    c.rect(4, 6, w - 8, h - 8, fill=dark(base, 0.3), r=14, stroke=False)
    c.rect(4, 3, w - 8, h - 8, fill=c.soft(base, 0.3), r=14, sw=3.5)
    most = min(24, h * 0.45)
    size = lettering.fit(words, most, w - 22)
    split = lettering.two_lines(words) if size < most * 0.7 else None
    if split:
        # a long name ("Português (Brasil)") reads better on two lines than shrunk on one
        size = min(lettering.fit(part, most * 0.75, w - 22) for part in split)
        for row, part in enumerate(split):
            c.text(w / 2, h / 2 + (row - 0.5) * size * 1.05 + size * 0.32, lettering.xml(part), size, INK, stroke=False)
        return c
    c.text(w / 2, h / 2 + size * 0.32, lettering.xml(words), size, INK, stroke=False)
    return c


def check(on):
    c = Canvas(56, 56)
    c.rect(5, 5, 46, 46, fill="#ffffff", r=10, sw=4)
    if on:
        c.path("M14,29 L24,39 L43,16", stroke=PAL["green"], sw=8)
    return c


def question(words):
    c = Canvas(480, 300)
    framed_panel(c, 10, 10, 460, 270)
    size = lettering.fit(words, 34, 390)
    c.text(240, 92 + size * 0.36, lettering.xml(words), size, INK, stroke=False)
    return c


def gate():
    """Small and quiet: a wooden disc with a padlock, for grown-ups only."""
    c = Canvas(56, 56)
    round_button(c, 28, 28, 24, PAL["wood_light"], sw=3)
    c.path("M20,26 L20,20 A8,8 0 0 1 36,20 L36,26", stroke=INK, sw=3.5)
    c.rect(16, 25, 24, 18, fill=PAL["gold"], r=4, sw=3)
    c.circle(28, 33, 2.5, fill=INK, stroke=False)
    return c


def gate_bar():
    """What fills while the gate is held, over its dark track (which stands out on the sun)."""
    c = Canvas(60, 10)
    c.rect(1, 1, 58, 8, fill=PAL["green"], r=4, stroke="#ffffff", sw=1.5)
    return c


def gate_track():
    c = Canvas(72, 22)
    c.rect(4, 4, 64, 14, fill=dark(PAL["wood_dark"], 0.3), r=7, sw=2.5)
    return c


def pictures(add):
    add("parents/bg.png", background())
    for name, words in lettering.versions("parents/title.png"):
        add(name, title(words))
    for key in ("music", "voice", "sounds", "language"):
        for name, words in lettering.versions(f"parents/{key}.png"):
            add(name, label(words, anchor="middle" if key == "language" else "start"))
    for name, words in lettering.versions("parents/stay.png"):
        # room on the left for the check, which the game lays over it
        add(name, label(words, 380, 64, 28, margin=76))
    for name, words in lettering.versions("parents/afresh.png"):
        add(name, wide_button(words, 260, 64, PAL["orange"]))
    for name, words in lettering.versions("parents/lang-system.png"):
        add(name, wide_button(words, SYSTEM, LANG[1], PAL["sky"]))
    for name, words in lettering.versions("parents/afresh-ask.png"):
        add(name, question(words))
    # Each language is named in its own words, the same in every language.
    for code in lines.languages():
        own = lines.load(code).get("language", code)
        add(f"parents/lang-{code}.png", wide_button(own, LANG[0], LANG[1], PAL["grass_light"]))
    for step in range(4):
        add(f"parents/step{step}.png", volume_step(step))
    add("parents/chosen.png", chosen(86, 86, 24))
    add("parents/chosen-wide.png", chosen(LANG[0] + 14, LANG[1] + 14, 18))
    add("parents/chosen-system.png", chosen(SYSTEM + 14, LANG[1] + 14, 18))
    add("parents/check-on.png", check(True))
    add("parents/check-off.png", check(False))
    add("parents/gate.png", gate())
    add("parents/gate-bar.png", gate_bar())
    add("parents/gate-track.png", gate_track())
