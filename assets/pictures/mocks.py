"""Mock screens: pictures placed at the positions the scenes use, to check that they line up."""
import activity_table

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
] + [(a.board_picture, 120 + (a.number - 1) * 130 + (a.number % 2) * 10, 150 + (a.number % 2) * 160, {"scale": 0.8})
     for a in activity_table.chosen()] + [("home.png", 80, 90), ("btn-sounfOn.png", 170, 90)]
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

SPA_EYES = horse_eyes("Spa/Horseeye", (73.5, 448.5), (73.5, 448.5), (76.5, 450.5))
SCREENS["spa"] = [
    ("Spa/bg.png", 480, 320), ("Spa/Horse.png", 546, 289, {"behind": SPA_EYES}),
    boy(826, 257.5, 0.6003, "Spa/boy.png"),
    ("Spa/dust/1.png", 516, 212.5), ("Spa/dust/2.png", 483, 263, {"opacity": 0.5}),
] + [("Spa/leaves.png", x, y) for x, y in ((595, 346), (533, 330), (509, 282), (578, 284))] + [
    (f"Spa/button/{k}.png", x, y) for k, (x, y) in enumerate(
        ((52, 519), (46, 383), (50, 239), (47, 90), (140, 483), (143, 327), (150, 192)), 1)] + [
    ("Spa/workingSprite/3.png", 431, 482.5), ("Spa/shampoo-drop.png", 488, 420),
    ("Spa/workingSprite/5.png", 400, 300, {"anchor": (0.75, 0.85)}), ("Spa/Scissor/1.png", 700, 429),
    ("back.png", 700, 525), ("btn-sounfOn.png", 770, 525), ("next.png", 850, 525),
]
SCREENS["vet"] = [
    ("HorseTreatment/wall.png", 474, 478), ("HorseTreatment/bg.png", 480, 320),
    ("HorseTreatment/Horse.png", 519, 290.5, {"behind": horse_eyes("HorseRideing/Horseeye", (73.5, 448.5),
                                                                   (73.5, 448.5), (76.5, 450.5))}),
    ("HorseTreatment/Button/1.png", 114, 382), ("HorseTreatment/Button/2.png", 112, 122),
    ("HorseTreatment/Button/3.png", 835, 342), ("HorseTreatment/Button/4.png", 848, 126),
    ("HorseTreatment/stethoscop/1.png", 594, 245.3), ("HorseTreatment/stethoscop/2.png", 435, 311.5),
    ("HorseTreatment/stethoscop/3.png", 666, 216),
    ("HorseTreatment/xray/galss.png", 320, 90), ("HorseTreatment/xray/frame.png", 320, 90),
    ("HorseTreatment/injection/3.png", 640, 280),
    ("back.png", 670, 40), ("btn-sounfOn.png", 780, 40), ("next.png", 880, 40),
]
SCREENS["vet-xray"] = [
    ("HorseTreatment/wall.png", 474, 478), ("HorseTreatment/bg.png", 480, 320),
    ("HorseTreatment/xray/xray.png", 519, 290.5),
]
SCREENS["dressup"] = [
    ("Dressup/bgback.png", 0, 0, {"anchor": (0, 0)}),
    boy(100, 145),
    ("Dressup/bg.png", 0, 0, {"anchor": (0, 0)}),
    ("Dressup/Horse.png", 531, 290.5, {"behind": horse_eyes("Dressup/Horseeye", (73.5, 449.1), (73.5, 449.1),
                                                            (76.5, 450.5))}),
    ("Dressup/dress/5.png", 496.5, 280), ("Dressup/wings/5.png", 676.5, 403), ("Dressup/crown/5.png", 354, 533.5),
    ("Dressup/belt/5.png", 429, 337),
    ("Dressup/Button/1.png", 78, 374.5), ("Dressup/Button/2.png", 78, 198), ("Dressup/Button/3.png", 846, 374.5),
    ("Dressup/Button/4.png", 846, 198),
    ("Dressup/grid.png", 484.5, 58, {"children": [("Dressup/back.png", 0, 60), ("Dressup/next.png", 361, 60),
                                                  ("Dressup/dress/t1.png", 93, 62), ("Dressup/dress/t2.png", 191, 62),
                                                  ("Dressup/dress/t3.png", 289, 62)]}),
    ("back.png", 60, 525), ("btn-sounfOn.png", 170, 525), ("home.png", 750, 525),
]
SCREENS["dressup-2"] = [
    ("Dressup/bgback.png", 0, 0, {"anchor": (0, 0)}), ("Dressup/bg.png", 0, 0, {"anchor": (0, 0)}),
    ("Dressup/Horse.png", 531, 290.5, {"behind": horse_eyes("Dressup/Horseeye", (73.5, 449.1), (73.5, 449.1),
                                                            (76.5, 450.5))}),
    ("Dressup/dress/2.png", 496.5, 280), ("Dressup/wings/3.png", 676.5, 403), ("Dressup/crown/8.png", 354, 533.5),
    ("Dressup/belt/3.png", 429, 337),
]
SCREENS["ad"] = [("promotion/Adloading/bg.png", 0, 0, {"anchor": (0, 0)}), ("promotion/Adloading/strip.png", 480, 70),
                 ("promotion/Adloading/bar.png", 480, 70)]
