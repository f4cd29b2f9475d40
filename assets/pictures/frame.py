"""Buttons and helpers shared by the activity scenes: back, next, home, the hint hand."""
from style import INK, PAL, Canvas, dark, f, light, round_button

BTN = 96


def arrow_button(direction, base):
    c = Canvas(BTN, BTN)
    round_button(c, 48, 47, 42, base)
    if direction > 0:
        c.path("M30,38 L50,38 L50,24 L74,47 L50,70 L50,56 L30,56 Z", fill="#ffffff", sw=4.5)
    else:
        c.path("M66,38 L46,38 L46,24 L22,47 L46,70 L46,56 L66,56 Z", fill="#ffffff", sw=4.5)
    return c


def home_button():
    c = Canvas(BTN, BTN)
    round_button(c, 48, 47, 42, PAL["blue"])
    c.path("M22,50 L48,26 L74,50 L66,50 L66,70 L30,70 L30,50 Z", fill="#ffffff", sw=4.5)
    c.rect(43, 56, 11, 14, fill=PAL["orange"], r=2, sw=3)
    return c


def hint_hand():
    """A cartoon hand pointing down; the fingertip is at the bottom centre of the picture."""
    c = Canvas(76, 96)
    # index finger pointing down, fist above it
    c.path("M30,90 Q26,88 26,80 L26,44 Q38,38 46,44 L46,80 Q46,88 40,90 Z", fill=c.soft("#ffffff", 0.0), sw=4.5)
    c.path("M14,40 Q8,22 20,10 Q36,2 56,6 Q70,12 70,30 Q70,46 60,52 L46,54 L46,44 Q36,40 26,44 L24,54 Q16,52 14,40 Z",
           fill=c.soft("#ffffff", 0.0), sw=4.5)
    for y in (18, 30, 42):
        c.path(f"M48,{y} Q58,{y - 2} 66,{y + 2}", stroke=PAL["silver_dark"], sw=3)
    c.path("M30,86 Q36,84 42,86", stroke=PAL["silver_dark"], sw=2.5)
    c.path("M20,12 Q40,2 60,10", stroke=PAL["sky"], sw=3)
    return c


def pictures(add):
    add("back.png", arrow_button(-1, PAL["orange"]))
    add("next.png", arrow_button(+1, PAL["green"]))
    add("home.png", home_button())
    add("hand-XS.png", hint_hand())
