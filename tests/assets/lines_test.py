#!/usr/bin/env python3
"""The language tables' check finds what a translator can get wrong: a missing or extra entry,
a line without " = ", a name listed twice. Runs on small tables in a scratch folder."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "assets" / "lines"))
import lines  # noqa: E402

EN = "# reference\nmainMenu/Title.png = Horse Care\nsounds/a.mp3 = Hello!\nsounds/b.mp3 = Bye!\n"
CASES = [
    # (table of "xx", the problems expected)
    ("mainMenu/Title.png = Pferd\nsounds/a.mp3 = Hallo!\nsounds/b.mp3 = Tschüss!\n", []),
    ("mainMenu/Title.png = Pferd\nsounds/a.mp3 = Hallo!\n", ["xx.txt lacks sounds/b.mp3"]),
    ("mainMenu/Title.png = Pferd\nsounds/a.mp3 = Hallo!\nsounds/b.mp3 = Tschüss!\nsounds/c.mp3 = Oh!\n",
     ["xx.txt has sounds/c.mp3, which en.txt does not"]),
    ("mainMenu/Title.png = Pferd\nsounds/a.mp3 Hallo!\nsounds/b.mp3 = Tschüss!\n",
     ["xx.txt:2: expected 'name = words', got 'sounds/a.mp3 Hallo!'"]),
    ("mainMenu/Title.png = Pferd\nsounds/a.mp3 = Hallo!\nsounds/a.mp3 = Hallo!\n",
     ["xx.txt:3: sounds/a.mp3 is listed twice"]),
]


def main():
    failed = 0
    for table, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            folder = pathlib.Path(tmp)
            (folder / "en.txt").write_text(EN, encoding="utf-8")
            (folder / "xx.txt").write_text(table, encoding="utf-8")
            got = lines.problems(folder)
        if got != expected:
            failed += 1
            print(f"table {table!r}:\n  expected {expected}\n  got      {got}")
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        (folder / "en.txt").write_text(EN, encoding="utf-8")
        (folder / "de.txt").write_text(CASES[0][0], encoding="utf-8")
        (folder / "notes.txt").write_text("not a language\n", encoding="utf-8")
        if lines.languages(folder) != ["en", "de"] or lines.pack_path("de", "sounds/a.mp3") != "lang/de/sounds/a.mp3":
            failed += 1
            print(f"languages {lines.languages(folder)} or pack path wrong")
    print("lines check: " + ("ok" if not failed else f"{failed} cases failed"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
