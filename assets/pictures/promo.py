"""The ad overlay: the full-screen loading picture, the strip under the bar and the bar itself."""
import characters as ch
import scenery
from style import INK, PAL, Canvas, cloud_shape, light


def loading_bg():
    c = Canvas(960, 640)
    scenery.sky(c)
    cloud_shape(c, 250, 160, 220, 90)
    cloud_shape(c, 720, 220, 180, 74)
    scenery.hills(c, 520, 30, PAL["grass"], 81, n=5)
    # a horse peeking in from the right
    F = ch.HorseFrame(c, 560, 100, 0.62)
    ch.horse(c, F, eye="open")
    return c


def strip():
    c = Canvas(620, 48)
    c.rect(4, 4, 612, 40, fill=c.soft(PAL["wood"], 0.3), r=20)
    c.rect(16, 12, 588, 24, fill="#6b4a36", r=12, stroke=False)
    return c


def bar():
    c = Canvas(588, 24)
    c.rect(0, 0, 588, 24, fill=c.vgrad(light(PAL["green"], 0.45), PAL["green"]), r=12, stroke=False)
    c.rect(10, 4, 568, 6, fill="#ffffff", r=3, stroke=False, extra='opacity="0.5"')
    return c


def pictures(add):
    add("promotion/Adloading/bg.png", loading_bg())
    add("promotion/Adloading/strip.png", strip())
    add("promotion/Adloading/bar.png", bar())
