"""Mock screens: pictures placed at the positions the scenes use, to check that they line up."""

BOY_FACE = [("HorseRoomCleaup/boy/1.png", 344, 696), ("HorseRoomCleaup/boy/2.png", 340, 694.5)]
BOY_FRONT = [("HorseRoomCleaup/boy/4.png", 342.5, 648.1)]
STABLE_EYE = [("HorseRoomCleaup/Horseeye/1.png", 66, 416), ("HorseRoomCleaup/Horseeye/2.png", 65.5, 415)]


def boy(x, y, scale=1.0, pic="HorseRoomCleaup/boy.png", blink=False):
    front = BOY_FRONT + ([("HorseRoomCleaup/boy/3.png", 342.5, 701)] if blink else [])
    return (pic, x, y, {"scale": scale, "behind": BOY_FACE, "children": front})


def horse_eyes(prefix, eye, pupil, lid, blink=False):
    parts = [(f"{prefix}/1.png",) + eye, (f"{prefix}/2.png",) + pupil]
    if blink:
        parts.append((f"{prefix}/3.png",) + lid)
    return parts


SCREENS = {
    "mainmenu": [
        ("mainMenu/bg.png", 480, 320),
        ("mainMenu/Title.png", 225, 502, {"scale": 0.75}),
        ("HorseRoomCleaup/Horse.png", 709.5, 286,
         {"behind": horse_eyes("HorseRoomCleaup/Horseeye", (66, 416), (65.5, 415), (71, 418))}),
        boy(754, 133),
        ("mainMenu/play_btn.png", 408, 211),
        ("btn-sounfOn.png", 370, 78),
    ],
    "mainmenu-blink": [
        ("mainMenu/bg.png", 480, 320),
        ("HorseRoomCleaup/Horse.png", 709.5, 286,
         {"behind": horse_eyes("HorseRoomCleaup/Horseeye", (66, 416), (65.5, 415), (71, 418), True)}),
        boy(754, 133, blink=True),
    ],
    "hutmaking-done": [
        ("hutmaking/bg.png", 480, 320),
        ("hutmaking/horse/1.png", 300, 427), ("hutmaking/horse/5.png", 600, 410), ("hutmaking/horse/9.png", 820, 400),
        ("hutmaking/ApplyThing/1.png", 520, 349), ("hutmaking/ApplyThing/2.png", 517.5, 242.5),
        ("hutmaking/ApplyThing/3.png", 520, 568),
        ("hutmaking/nail/1.png", 210, 246), ("hutmaking/nail/1.png", 834, 246),
        ("hutmaking/ApplyThing/4.png", 775, 128), ("hutmaking/ApplyThing/7.png", 269, 128),
        ("hutmaking/Button/5.png", 60, 499), ("hutmaking/Button/6.png", 60, 379), ("hutmaking/Button/7.png", 60, 258),
        ("hutmaking/ButtonThing/1.png", 72, 384), ("hutmaking/ButtonThing/2.png", 67, 260.5),
        ("hutmaking/Hammer.png", 92, 221, {"anchor": (0, 0)}),
        ("hutmaking/PaintBrush.png", 700, 150),
        ("hand-XS.png", 214, 316),
        ("back.png", 442, 60), ("btn-sounfOn.png", 542, 60), ("next.png", 883, 60),
    ],
    "hutmaking-tray": [
        ("hutmaking/bg.png", 480, 320),
        ("hutmaking/Button/1.png", 60, 499), ("hutmaking/Button/2.png", 60, 379), ("hutmaking/Button/3.png", 60, 258),
        ("hutmaking/Button/4.png", 60, 136),
        ("hutmaking/ApplyThing/1.png", 520, 349), ("hutmaking/ApplyThing/2.png", 517.5, 242.5),
        ("hutmaking/ApplyThing/5.png", 269, 128), ("hutmaking/ApplyThing/4.png", 775, 128),
        ("hutmaking/Hammer.png", 31, 313, {"anchor": (0, 0)}),
        ("back.png", 442, 60), ("btn-sounfOn.png", 542, 60), ("next.png", 883, 60),
    ],
}

SCREENS["selection"] = [
    ("selection/land.png", 960, 320),
    ("selection/cloud1.png", 300, 560), ("selection/cloud2.png", 700, 520),
    ("mainMenu/horse/1.png", 330, 240), ("mainMenu/horse/7.png", 640, 250),
] + [(f"selection/board{i}.png", 120 + (i - 1) * 130 + (i % 2) * 10, 150 + (i % 2) * 160, {"scale": 0.8})
     for i in range(1, 8)] + [("home.png", 80, 90), ("btn-sounfOn.png", 170, 90)]
SCREENS["popups"] = [
    ("hutmaking/bg.png", 480, 320),
    ("starsPop/panel.png", 480, 320), ("starsPop/star.png", 380, 330, {"scale": 0.8}),
    ("starsPop/star.png", 480, 350), ("starsPop/star.png", 580, 330, {"scale": 0.8}),
    ("exitMenu/shade.png", 480, 320, {"opacity": 0.0}),
]
SCREENS["exit"] = [
    ("hutmaking/bg.png", 480, 320), ("exitMenu/shade.png", 480, 320),
    ("exitMenu/panel.png", 480, 330), ("exitMenu/yes.png", 380, 170), ("exitMenu/no.png", 580, 170),
]

SCREENS["stable"] = [
    ("HorseRoomCleaup/backbg.png", 478.5, 326.5),
    ("HorseRoomCleaup/Horse.png", 574, 302,
     {"behind": horse_eyes("HorseRoomCleaup/Horseeye", (66, 416), (65.5, 415), (71, 418))}),
    boy(627, 145),
    ("HorseRoomCleaup/bg.png", 480, 320),
    ("HorseRoomCleaup/tap/1.png", 209, 223), ("HorseRoomCleaup/water/1.png", 211, 160),
    ("HorseRoomCleaup/Thorki/1.png", 209.3, 134.7), ("HorseRoomCleaup/Thorki/2.png", 787, 222),
    ("HorseRoomCleaup/Thorki/3.png", 750, 64), ("HorseRoomCleaup/Thorki/4.png", 108, 84),
    ("HorseRoomCleaup/DustRemove/1.png", 564, 150), ("HorseRoomCleaup/DustRemove/2.png", 414, 151),
    ("HorseRoomCleaup/DustRemove/3.png", 493, 111), ("HorseRoomCleaup/DustRemove/4.png", 588, 99),
    ("HorseRoomCleaup/DustRemove/5.png", 420, 87),
    ("HorseRoomCleaup/Thorki/5.png", 108, 84),
    ("HorseRoomCleaup/DragRemoveThing/1.png", 664, 148), ("HorseRoomCleaup/DragRemoveThing/2.png", 388, 130),
    ("HorseRoomCleaup/DragRemoveThing/3.png", 344, 42), ("HorseRoomCleaup/DragRemoveThing/4.png", 568, 43),
    ("HorseRoomCleaup/DragRemoveThing/5.png", 886, 374), ("HorseRoomCleaup/DragRemoveThing/6.png", 72, 334),
    ("HorseRoomCleaup/Brush/1.png", 642, 223), ("HorseRoomCleaup/Brush/2.png", 462, 243),
    ("HorseRoomCleaup/Brush/3.png", 834, 111, {"rot": 180}), ("HorseRoomCleaup/Brush/4.png", 859, 97),
    ("back.png", 80, 505), ("btn-sounfOn.png", 150, 505), ("next.png", 850, 505),
]

RIDE_EYES = horse_eyes("HorseRideing/Horseeye", (73.5, 448.5), (73.5, 448.5), (76.5, 450.5))
SCREENS["riding"] = [
    ("HorseRideing/bg.png", 480, 320),
    ("HorseRideing/horse.png", 540, 290.5, {"behind": RIDE_EYES}),
    boy(826, 257.5, 0.6003, "Spa/boy.png"),
    ("HorseRideing/dress.png", 473, 324),
    ("HorseRideing/button/1.png", 72, 409), ("HorseRideing/button/2.png", 72, 212.5),
    ("back.png", 700, 40), ("btn-sounfOn.png", 780, 40), ("next.png", 880, 40),
]
SCREENS["riding-belt"] = [
    ("HorseRideing/ZoomBelt/bg.png", 480, 320),
    ("HorseRideing/ButtonBack.png", 64, 517), ("HorseRideing/ButtonBack.png", 64, 387),
    ("HorseRideing/ButtonBack.png", 64, 258), ("HorseRideing/ButtonBack.png", 64, 126),
    ("HorseRideing/ZoomBelt/ButtonSprite/1.png", 70, 525.3), ("HorseRideing/ZoomBelt/ButtonSprite/2.png", 68, 389),
    ("HorseRideing/ZoomBelt/ButtonSprite/3.png", 69, 263), ("HorseRideing/ZoomBelt/ButtonSprite/4.png", 64, 132),
    ("HorseRideing/ZoomBelt/orignal/2.png", 514.5, 251.5), ("HorseRideing/ZoomBelt/orignal/3.png", 556.5, 287.5),
    ("HorseRideing/ZoomBelt/shdow/1.png", 309.3, 457.3), ("HorseRideing/ZoomBelt/shdow/4.png", 266, 469),
    ("HorseRideing/ZoomBelt/shdow/5.png", 506, 186.7),
]
SCREENS["riding-belt-done"] = [
    ("HorseRideing/ZoomBelt/bg.png", 480, 320),
] + [(f"HorseRideing/ZoomBelt/orignal/{n}.png",) + p for n, p in
     ((1, (310.7, 492.7)), (2, (514.5, 251.5)), (3, (556.5, 287.5)), (4, (265, 468)))]
SCREENS["hoof"] = [
    ("HorseRideing/ZoomBelt/bg.png", 480, 320),
    ("HorseRideing/ButtonBack.png", 63, 438), ("HorseRideing/ButtonBack.png", 63, 307),
    ("HorseRideing/ButtonBack.png", 63, 177),
    ("HorseRideing/legzoom/ButtonSprite/1.png", 67, 443), ("HorseRideing/legzoom/ButtonSprite/2.png", 64, 310),
    ("HorseRideing/legzoom/ButtonSprite/3.png", 69, 184),
    ("HorseRideing/legzoom/Khuar/1.png", 480, 352), ("HorseRideing/legzoom/Khuar/2.png", 480, 206.5),
] + [("HorseRideing/legzoom/nail.png", x, y) for x, y in ((377, 222), (389, 175), (416, 140))] + \
    [("HorseRideing/legzoom/nailtok.png", x, y) for x, y in ((526, 123), (554, 159), (565, 205))] + \
    [("HorseRideing/legzoom/Hammer.png", 263, 180, {"anchor": (0.15, 0), "rot": 9.89})]

SCREENS["feeding"] = [
    ("HorseEating/cloud/1.png", 474, 533.5), ("HorseEating/cloud/2.png", 480, 492),
    ("HorseEating/cloud/3.png", 300, 436),
    ("HorseEating/bg.png", 480, 320), ("HorseEating/cloud/4.png", 747, 398.5),
    ("HorseEating/NormalThing/1.png", 477, 52), ("HorseEating/GrassInTokri/1.png", 487.5, 59.5),
    ("HorseEating/horse/30.png", 675.5, 295),
    ("HorseEating/NormalThing/2.png", 90, 57.5, {"children": [("HorseEating/water.png", 82, 67)]}),
    ("HorseEating/GrassTokri/1.png", 331.5, 263.5, {"rot": 44.69}),
    ("HorseEating/Dust/1.png", 840, 339), ("HorseEating/Dust/2.png", 745, 307), ("HorseEating/Dust/3.png", 810, 362.5),
    ("hand-XS.png", 660, 440),
    ("back.png", 49.5, 507), ("btn-sounfOn.png", 130, 507), ("next.png", 220, 507),
]
SCREENS["feeding-start"] = [
    ("HorseEating/cloud/1.png", 474, 533.5), ("HorseEating/bg.png", 480, 320),
    ("HorseEating/NormalThing/1.png", 477, 52),
    ("HorseEating/horse/1.png", 675.5, 295, {"children": [("HorseEating/horseeyeclose.png", 88.5, 417.5)]}),
    ("HorseEating/GrassTokri/1.png", 90, 117),
]
