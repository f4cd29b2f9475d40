"""The mouse pointer drawn for children: a hand pointing up-left with its index finger.

Both pictures are 72 x 88 with the fingertip at (20, 12) (y down), so the pressed look can replace
the normal one under the same point; the margin above the tip leaves room for the pressed look's burst. The game's code names the hot spot as fractions of the size.
"""
from style import PAL, Canvas, dark

W, H = 72, 88
DX, DY = 6, 7  # where the hand is placed in the picture
# The index finger rises from the fist; the other three fingers are folded, the thumb lies along the left.
HAND = ("M8,44 L8,13 Q8,5 14,5 Q21,5 21,13 L21,36 "
        "Q22,31 28,31 Q34,31 35,37 Q36,33 42,33 Q48,33 49,39 Q51,36 55,37 Q60,39 60,46 "
        "L60,58 Q60,75 44,75 L28,75 Q16,75 12,66 L4,54 Q1,48 5,45 Q9,42 14,48 L14,44 Z")
CREASES = ["M21,36 L21,46", "M35,37 L35,46", "M49,39 L49,47"]


def hand(pressed):
    c = Canvas(W, H)
    base = dark(PAL["white"], 0.12) if pressed else PAL["white"]
    if pressed:
        # short rays around the fingertip, like a tap on the screen
        for x1, y1, x2, y2 in ((8, 9, 3, 6), (12, 4, 9, 0), (20, 1, 20, -4), (28, 4, 31, 0), (32, 10, 37, 7)):
            c.line(x1 + DX, y1 + DY, x2 + DX, y2 + DY, stroke=PAL["orange"], sw=3)
    c.begin(f"translate({DX},{DY})")
    c.path(HAND, fill=c.soft(base, 0.0), sw=4)
    for d in CREASES:
        c.path(d, stroke=PAL["silver_dark"], sw=2.5)
    c.path("M11,16 Q11,9 15,8", stroke=PAL["orange"] if pressed else PAL["sky"], sw=2.5)
    c.end()
    return c


def pictures(add):
    add("pointer/hand.png", hand(False))
    add("pointer/hand-pressed.png", hand(True))
