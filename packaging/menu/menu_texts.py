#!/usr/bin/env python3
"""Writes the words of the menu entry and of the software centre's metainfo in every language
the game speaks, from the tables beside this file (`<code>.txt`, in the format of the game's
tables of lines: `key = words`) and the title sign's lettering in assets/lines.

    menu_texts.py --desktop IN OUT --metainfo IN OUT
    menu_texts.py --check

IN is the configured template; its marker lines ("# words" in the desktop file, "<!-- name -->",
"<!-- description -->" and "<!-- keywords -->" in the metainfo) are replaced by the words. Every
language of the game (a table of lines in assets/lines) must have a table here with exactly the
English keys, or nothing is written; a table of a language the game does not speak yet is left
out.
"""
import argparse
import pathlib
import sys
from xml.sax.saxutils import escape

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent.parent / "assets" / "lines"))
import lines  # noqa: E402

TITLE = "mainMenu/Title.png"
KEYS = ["generic_name", "comment", "keywords", "summary"]


def tables():
    """{code: entries} for every language the game speaks, English first; raises ValueError."""
    codes = lines.languages()
    lacking = [c for c in codes if c not in lines.languages(HERE)]
    if lacking:
        raise ValueError(f"the game speaks {' '.join(lacking)}, but packaging/menu has no table for it")
    found = lines.problems(HERE)
    if found:
        raise ValueError("; ".join(found))
    out = {}
    for code in codes:
        t = dict(lines.load(code, HERE))
        missing = [k for k in KEYS if k not in t] + ([] if "about.1" in t else ["about.1"])
        if missing:
            raise ValueError(f"{code}.txt lacks {', '.join(missing)}")
        t["name"] = lines.load(code)[TITLE]
        out[code] = t
    return out


def paragraphs(t):
    n = 1
    while f"about.{n}" in t:
        yield t[f"about.{n}"]
        n += 1


def desktop(t):
    rows = []
    for key, field in (("Name", "name"), ("GenericName", "generic_name"), ("Comment", "comment"), ("Keywords", "keywords")):
        for code, words in t.items():
            rows.append(f"{key}={words[field]}" if code == lines.REFERENCE else f"{key}[{code}]={words[field]}")
    return "\n".join(rows)


def lang(code):
    return "" if code == lines.REFERENCE else f' xml:lang="{code}"'


def metainfo(t, marker):
    if marker == "name":
        rows = [f"  <name{lang(c)}>{escape(w['name'])}</name>" for c, w in t.items()]
        rows += [f"  <summary{lang(c)}>{escape(w['summary'])}</summary>" for c, w in t.items()]
    elif marker == "description":
        rows = [f"    <p{lang(c)}>{escape(p)}</p>" for c, w in t.items() for p in paragraphs(w)]
    else:
        rows = [f"    <keyword{lang(c)}>{escape(k)}</keyword>" for c, w in t.items() for k in w["keywords"].split(";") if k]
    return "\n".join(rows)


def fill(text, markers):
    out = []
    for line in text.splitlines():
        key = line.strip()
        out.append(markers[key]() if key in markers else line)
    missing = [m for m in markers if m not in (line.strip() for line in text.splitlines())]
    if missing:
        raise ValueError(f"the template has no line {missing[0]!r}")
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--desktop", nargs=2, metavar=("IN", "OUT"))
    ap.add_argument("--metainfo", nargs=2, metavar=("IN", "OUT"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    try:
        t = tables()
        written = []
        if args.desktop:
            src, dst = args.desktop
            written.append((dst, fill(pathlib.Path(src).read_text(encoding="utf-8"), {"# words": lambda: desktop(t)})))
        if args.metainfo:
            src, dst = args.metainfo
            markers = {f"<!-- {m} -->": (lambda m=m: metainfo(t, m)) for m in ("name", "description", "keywords")}
            written.append((dst, fill(pathlib.Path(src).read_text(encoding="utf-8"), markers)))
    except (OSError, ValueError) as e:
        sys.stderr.write(f"menu_texts: {e}\n")
        return 1
    for dst, text in written:
        pathlib.Path(dst).write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
