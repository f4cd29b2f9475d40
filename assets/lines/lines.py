#!/usr/bin/env python3
"""The game's words in every language: one table a language, `<code>.txt` beside this file.

Each entry is `pack/name = words`: a spoken line (a sound name) or the lettering of a picture.
English (en.txt) is the reference: the English files sit at the pack's root, every other
language's under `lang/<code>/` with the same names, where the file lookup tries them first.

Run as `lines.py --check` to make sure every language has exactly the English entries.
"""
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
REFERENCE = "en"
# A language code the game's --lang option and the pack folders accept: "de", "pt_BR".
CODE = re.compile(r"^[a-z]{2,3}(_[A-Z]{2})?$")


def languages(folder=HERE):
    """Every language code that has a table in `folder`, the reference first."""
    codes = sorted(p.stem for p in folder.glob("*.txt") if CODE.match(p.stem))
    return [REFERENCE] + [c for c in codes if c != REFERENCE]


def load(code, folder=HERE):
    """The entries of one language in file order; raises ValueError naming the bad line."""
    path = folder / f"{code}.txt"
    entries = {}
    for n, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        name, sep, words = line.partition(" = ")
        name, words = name.strip(), words.strip()
        if not sep or not name or not words:
            raise ValueError(f"{path.name}:{n}: expected 'name = words', got {raw!r}")
        if name in entries:
            raise ValueError(f"{path.name}:{n}: {name} is listed twice")
        entries[name] = words
    return entries


def spoken(entries):
    return {k: v for k, v in entries.items() if k.startswith("sounds/")}


def lettering(entries):
    return {k: v for k, v in entries.items() if k.endswith(".png")}


def pack_path(code, name):
    """Where a language's file goes in the pack."""
    return name if code == REFERENCE else f"lang/{code}/{name}"


def problems(folder=HERE):
    """Entries a language lacks or has beyond the English ones, and unreadable tables."""
    out = []
    try:
        ref = load(REFERENCE, folder)
    except (OSError, ValueError) as e:
        return [str(e)]
    for code in languages(folder)[1:]:
        try:
            table = load(code, folder)
        except ValueError as e:
            out.append(str(e))
            continue
        out += [f"{code}.txt lacks {k}" for k in ref if k not in table]
        out += [f"{code}.txt has {k}, which en.txt does not" for k in table if k not in ref]
    return out


def main():
    if sys.argv[1:] != ["--check"]:
        sys.stderr.write("usage: lines.py --check\n")
        return 2
    found = problems()
    for p in found:
        print(f"lines: {p}")
    if not found:
        print(f"lines: {len(languages())} languages, each with all {len(load(REFERENCE))} entries")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
