"""Words on pictures, in every language of assets/lines/, measured with the font that draws them.

A lettered picture is drawn once a language, by the same function with that language's words,
at the same canvas size as the English one, so hit tests and placements stay as they are.
"""
import functools
import pathlib
import struct
import sys
from xml.sax.saxutils import escape

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "lines"))
import lines  # noqa: E402

FONT = pathlib.Path("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")  # "DejaVu Sans" bold


def versions(name):
    """(pack name, words) of a lettered picture for every language that letters it."""
    out = []
    for code in lines.languages():
        words = lines.lettering(lines.load(code)).get(name)
        if words is not None:
            out.append((lines.pack_path(code, name), words))
    return out


@functools.lru_cache(maxsize=1)
def _metrics():
    """Advance widths (in em) by character, read from the font's cmap (format 4) and hmtx tables."""
    data = FONT.read_bytes()
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode()] = offset
    units = struct.unpack(">H", data[tables["head"] + 18:tables["head"] + 20])[0]
    long_metrics = struct.unpack(">H", data[tables["hhea"] + 34:tables["hhea"] + 36])[0]
    hmtx = tables["hmtx"]
    advances = [struct.unpack(">H", data[hmtx + 4 * g:hmtx + 4 * g + 2])[0] for g in range(long_metrics)]
    cmap = tables["cmap"]
    sub = None
    for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
        pid, eid, off = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if (pid, eid) in ((3, 1), (0, 3)):
            sub = cmap + off
            break
    segs = struct.unpack(">H", data[sub + 6:sub + 8])[0] // 2
    arr = lambda k: struct.unpack(f">{segs}H", data[sub + 14 + k * 2 * segs + (2 if k else 0):][:2 * segs])  # noqa: E731
    ends, starts, deltas, range_offsets = arr(0), arr(1), arr(2), arr(3)
    ro_base = sub + 16 + 6 * segs
    widths = {}
    for s in range(segs):
        for c in range(starts[s], min(ends[s], 0x2FFF) + 1):
            if range_offsets[s] == 0:
                g = (c + deltas[s]) & 0xFFFF
            else:
                at = ro_base + 2 * s + range_offsets[s] + 2 * (c - starts[s])
                g = struct.unpack(">H", data[at:at + 2])[0]
                g = (g + deltas[s]) & 0xFFFF if g else 0
            widths[chr(c)] = advances[min(g, long_metrics - 1)] / units
    return widths


def advance(ch):
    """Advance width of one character in em (of a middle-width letter when the font lacks it)."""
    return _metrics().get(ch, 0.6)


def width(text, size):
    return sum(advance(c) for c in text) * size


def fit(text, size, max_width):
    """The largest font size up to `size` at which the text is at most max_width wide."""
    w = width(text, size)
    return size if w <= max_width else size * max_width / w


def two_lines(text):
    """Splits at the space that makes the longer line shortest; None without a space."""
    spaces = [i for i, c in enumerate(text) if c == " "]
    if not spaces:
        return None
    i = min(spaces, key=lambda i: max(width(text[:i], 1), width(text[i + 1:], 1)))
    return text[:i], text[i + 1:]


def xml(text):
    return escape(text)
