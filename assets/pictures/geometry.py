"""Checks that the picture sizes make the placements, hit tests and drop tests of the scenes work.

Run on the rendered pictures; every finding is a line of text (the build prints them as warnings and
fails on them with --strict).
"""
import struct
import zlib

import numpy as np

SCREEN = (960, 640)
BACKGROUNDS = {
    "mainMenu/bg.png", "hutmaking/bg.png", "HorseRoomCleaup/bg.png", "HorseRideing/bg.png",
    "HorseRideing/ZoomBelt/bg.png", "HorseEating/bg.png", "Spa/bg.png", "HorseTreatment/bg.png", "Dressup/bg.png",
    "Dressup/bgback.png", "promotion/Adloading/bg.png",
}
# pictures meant to reach their own edges (backdrops, layers, strips, bars)
EDGE_OK = BACKGROUNDS | {
    "HorseRoomCleaup/backbg.png", "HorseTreatment/wall.png", "HorseEating/cloud/1.png", "selection/land.png",
    "exitMenu/shade.png", "promotion/Adloading/bar.png", "Spa/workingSprite/5.png", "parents/bg.png", "parents/gate-bar.png",
    "HorseRoomCleaup/Horseeye/3.png", "HorseRideing/Horseeye/3.png", "Spa/Horseeye/3.png", "Dressup/Horseeye/3.png",
}
# the tap's stream starts at the spout, the hoof close-up's leg comes from above the picture
EDGE_OK_PREFIXES = ("HorseRoomCleaup/water/", "HorseRideing/legzoom/Khuar/1.png")
SAME_SIZE = [
    ["HorseRoomCleaup/boy/4.png", "mainMenu/lips/1.png", "mainMenu/lips/2.png", "mainMenu/lips/3.png"],
    ["hutmaking/ApplyThing/4.png", "hutmaking/ApplyThing/6.png"],
    ["hutmaking/ApplyThing/5.png", "hutmaking/ApplyThing/7.png"],
    ["HorseRoomCleaup/boy.png", "Spa/boy.png"],
    ["Spa/Scissor/1.png", "Spa/Scissor/2.png"],
    ["HorseTreatment/Horse.png", "HorseTreatment/xray/xray.png"],
] + [[f"{p}{i}.png" for i in range(1, n + 1)] for p, n in
     (("mainMenu/horse/", 12), ("hutmaking/horse/", 12), ("HorseEating/horse/", 80), ("HorseRoomCleaup/tap/", 24),
      ("HorseRoomCleaup/water/", 121), ("HorseTreatment/injection/", 5))]


def read_alpha(path):
    """Width, height and alpha rows of an 8-bit RGBA PNG as written by rsvg-convert.

    Only the alpha bytes are unfiltered: each filter works on a byte and the bytes 4 before it,
    above it and above those, so the channels are independent. The filters that need no left
    neighbour, and Sub (a running sum), are done row-wide with numpy; Average and Paeth go byte by
    byte along the row."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, w, h = 8, [], 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", chunk[:10])
            if depth != 8 or ctype != 6:
                raise ValueError("not 8-bit RGBA")
        elif kind == b"IDAT":
            idat.append(chunk)
        pos += 12 + n
    raw = np.frombuffer(zlib.decompress(b"".join(idat)), dtype=np.uint8)
    if w == 0 or h == 0 or raw.size != h * (4 * w + 1):
        raise ValueError("image data of the wrong size")
    raw = raw.reshape(h, 4 * w + 1)
    kinds, filtered = raw[:, 0].tolist(), raw[:, 4::4]
    rows, prev = [], np.zeros(w, dtype=np.uint8)
    for y in range(h):
        line, ft = filtered[y], kinds[y]
        if ft == 1:
            line = np.cumsum(line, dtype=np.uint32).astype(np.uint8)
        elif ft == 2:
            line = line + prev
        elif ft in (3, 4):
            out, up = line.tolist(), prev.tolist()
            a = c = 0
            for i in range(w):
                b = up[i]
                if ft == 3:
                    a = (out[i] + ((a + b) >> 1)) & 255
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    a = (out[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
                out[i], c = a, b
            line = np.array(out, dtype=np.uint8)
        rows.append(line.tobytes())
        prev = line
    return w, h, rows


def box(p, x, y, ax=0.5, ay=0.5, s=1.0):
    """Bounding box (x0, y0, x1, y1) of a picture placed at (x, y) with an anchor and a scale."""
    return (x - ax * p.w * s, y - ay * p.h * s, x + (1 - ax) * p.w * s, y + (1 - ay) * p.h * s)


def intersects(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def contains(a, b):
    return a[0] <= b[0] and a[1] <= b[1] and a[2] >= b[2] and a[3] >= b[3]


def check(pics):
    out = []
    get = pics.get
    for n in BACKGROUNDS:
        p = get(n)
        if p and (p.w, p.h) != SCREEN:
            out.append(f"{n} is {p.w}x{p.h}, backgrounds must be 960x640")
    p = get("HorseRoomCleaup/backbg.png")
    if p and not contains(box(p, 478.5, 326.5), (0, 0, 960, 640)):
        out.append("HorseRoomCleaup/backbg.png at (478.5, 326.5) does not cover the screen")
    for group in SAME_SIZE:
        sizes = {(get(n).w, get(n).h) for n in group if get(n)}
        if len(sizes) > 1:
            out.append(f"pictures that replace each other differ in size: {group[0]} ... {sorted(sizes)}")

    def need(cond, text):
        if not cond:
            out.append(text)
    P = {n: get(n) for n in pics}
    if all(k in P for k in ("hutmaking/Hammer.png", "hutmaking/nail/1.png", "hutmaking/ButtonThing/1.png")):
        ham, nail, icon = P["hutmaking/Hammer.png"], P["hutmaking/nail/1.png"], P["hutmaking/ButtonThing/1.png"]
        need(intersects(box(ham, 31, 313, 0, 0), box(icon, 72, 384)), "hut hammer at (31,313) misses its icon")
        need(intersects(box(ham, 72, 313, 0, 0), box(icon, 72, 384)), "hut hammer at (72,313) misses its icon")
        need(intersects(box(ham, 92, 221, 0, 0), box(nail, 210, 267)), "hut hammer at (92,221) does not reach nail 1")
        need(intersects(box(ham, 712, 215, 0, 0), box(nail, 834, 267)), "hut hammer at (712,215) does not reach nail 2")
    if "hutmaking/PaintBrush.png" in P and "hutmaking/ButtonThing/2.png" in P:
        need(intersects(box(P["hutmaking/PaintBrush.png"], 67, 260.5), box(P["hutmaking/ButtonThing/2.png"], 67, 260.5)),
             "paint brush misses its icon")
    # treatment: the bandage button at (848, 126), pulsing up to 1.1, and the next button at (880, 40)
    # must not share a point, or a tap on one may go to the other
    if "HorseTreatment/Button/4.png" in P and "next.png" in P:
        need(not intersects(box(P["HorseTreatment/Button/4.png"], 848, 126, s=1.1), box(P["next.png"], 880, 40)),
             "treatment: the pulsing bandage button's box meets the next button's box")
    # a thumbnail row of 98-unit steps: touch areas must not overlap
    for n in pics:
        if n.startswith("Dressup/") and ("/t" in n or n.startswith("Dressup/crown/")):
            need(P[n].w <= 98, f"{n} is wider than the thumbnail step of 98")
    if "Dressup/grid.png" in P:
        g = P["Dressup/grid.png"]
        need(0.95 * g.w > 289 + 49 + 20, "Dressup/grid.png is too narrow for three thumbnails before its right arrow")
    # eye parts behind the horse and boy pictures must fill their openings
    import characters as ch
    for prefix, eye, lid, s in (("HorseRoomCleaup/Horseeye", (66, 416), (71, 418), 66 / 73.5),
                                ("HorseRideing/Horseeye", (73.5, 448.5), (76.5, 450.5), 1.0),
                                ("Spa/Horseeye", (73.5, 448.5), (76.5, 450.5), 1.0),
                                ("Dressup/Horseeye", (73.5, 449.1), (76.5, 450.5), 1.0)):
        hole = (eye[0] - ch.EYE_RX * s, eye[1] - ch.EYE_RY * s, eye[0] + ch.EYE_RX * s, eye[1] + ch.EYE_RY * s)
        for k, pos in ((1, eye), (3, lid)):
            p = get(f"{prefix}/{k}.png")
            if p:
                need(contains(box(p, *pos), hole), f"{prefix}/{k}.png does not cover the eye opening")
    return out


def edge_exempt(name):
    return name in EDGE_OK or name.startswith(EDGE_OK_PREFIXES)


def edge_problem(name, path):
    """Text of the problem when a picture's drawing reaches its border (cut off), else an empty string."""
    if name in EDGE_OK or name.startswith(EDGE_OK_PREFIXES):
        return ""
    try:
        w, h, rows = read_alpha(path)
    except (ValueError, OSError, zlib.error) as e:
        return str(e)
    edge = max(max(rows[0]), max(rows[-1]), max(r[0] for r in rows), max(r[-1] for r in rows))
    return "the drawing touches the picture's edge (cut off?)" if edge > 40 else ""
