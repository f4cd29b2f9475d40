#!/usr/bin/env python3
"""Writes the script that walks the chain of activities of an activity table, for the script driver.

Usage: activity_chain.py --activities TABLE --out FILE

Forwards: the first board opens the first activity, each next button the following one (with the
selection sound at the press, and the new scene's listeners: the back key opens and closes its
exit prompt), and the last one's home button the main menu; every activity asked for its
interstitial once. Backwards: the last board, at the far end of the land, opens the last
activity, and each back button the one before, down to the selection.
"""
import argparse
import math
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "assets"))

import activity_table  # noqa: E402

VIEW_WIDTH = 960
DRAG = 840  # how far one drag of the opening scrolls the land (900 to 60)


def arrives(name):
    return [f"expect scene == {name}", "key back", "frames 1", "expect setting exitVisible == true", "key back",
            "wait 0.2", "expect setting exitVisible == false"]


def to_selection():
    return ["tap @playButton", "wait 4.7", "expect scene == GamePlaySceneSelection"]


def chain(rows, table):
    lines = [f"# Made from {table} by tests/scripts/activity_chain.py: every activity, in play order.", "frames 1"]
    lines += to_selection()
    lines += [f"tap @{rows[0].board}", "wait 2"] + arrives(rows[0].name)
    # The play button and the board have sounded the selection so far.
    pressed = 3
    lines.append(f"expect count effect path=sounds/selection.mp3 == {pressed}")
    for row in rows[1:]:
        pressed += 1
        lines += ["", "expect node @homeButton exists == false", "tap @nextButton",
                  f"expect count effect path=sounds/selection.mp3 == {pressed}", "expect transition == true",
                  "wait 0.6"] + arrives(row.name)
    lines += ["", "# The last one leads home.", "expect node @nextButton exists == false", "tap @homeButton",
              "wait 0.6", "expect scene == MainMenu",
              f"expect count host method=loadAd args=[2] == {len(rows)}",
              f"expect count host method=showAd args=[2] == {len(rows)}", "",
              "# Backwards from the last board, at the far end of the land."]
    lines += to_selection()
    for _ in range(math.ceil((activity_table.land_width(rows) - VIEW_WIDTH) / DRAG)):
        lines += [f"drag 900 560 {900 - DRAG} 560 10", "wait 0.5"]
    lines += [f"tap @{rows[-1].board}", "wait 2"] + arrives(rows[-1].name)
    for row in reversed(rows[:-1]):
        lines += ["", "tap @backButton", "expect transition == true", "wait 0.6"] + arrives(row.name)
    lines += ["", "tap @backButton", "wait 0.6", "expect scene == GamePlaySceneSelection"]
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--activities", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    try:
        rows = activity_table.load(args.activities)
    except activity_table.TableError as e:
        sys.stderr.write(f"activity_chain: {e}\n")
        return 1
    out = pathlib.Path(args.out)
    text = chain(rows, pathlib.Path(args.activities).name)
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
