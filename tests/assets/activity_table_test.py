#!/usr/bin/env python3
"""The list of activities as the pack build reads it: a malformed list is refused with the line
that is wrong; the selection layout gets one board per activity, swaying in turn, on a land as
wide as they need; a layout that names boards of its own, or has no place marked for them, is
refused."""
import copy
import json
import pathlib
import sys
import tempfile

ASSETS = pathlib.Path(__file__).resolve().parents[2] / "assets"
sys.path[:0] = [str(ASSETS), str(ASSETS / "layouts")]
import activity_table  # noqa: E402
import build as layouts  # noqa: E402

TABLES = [
    # (the list, the message expected; None: it is read)
    ("# comment\nGamePlaySceneA\thut\n\nGamePlaySceneB\tspa\n", None),
    ("GamePlaySceneA hut\n", "t.tsv:1: expected a name and a board picture separated by one tab"),
    ("GamePlaySceneA\thut\textra\n", "t.tsv:1: expected a name and a board picture separated by one tab"),
    ("GamePlaySceneA\thut\nGamePlaySceneA\tspa\n", "t.tsv:2: GamePlaySceneA is listed twice"),
    ("Game-Play\thut\n", "t.tsv:1: 'Game-Play' is not a class name"),
    ("# nothing\n", "t.tsv: lists no activity"),
]


def table_problems():
    failed = []
    with tempfile.TemporaryDirectory() as tmp:
        path = pathlib.Path(tmp) / "t.tsv"
        for text, expected in TABLES:
            path.write_text(text, encoding="utf-8")
            try:
                activity_table.load(path)
                got = None
            except activity_table.TableError as e:
                got = str(e).replace(str(path), "t.tsv")
            if got != expected:
                failed.append(f"list {text!r}: expected {expected!r}, got {got!r}")
    return failed


def rows(n):
    return [activity_table.Activity(f"GamePlayScene{i}", "spa", i) for i in range(1, n + 1)]


def scroll_of(doc):
    return next(n for n in doc["root"]["children"] if n.get("name") == "ScrollView")


def board_problems():
    failed = []
    source = json.loads((ASSETS / "layouts" / "SelectionScence.csb.json").read_text(encoding="utf-8"))
    for n in (1, 7, 8):
        doc = copy.deepcopy(source)
        layouts.place_boards(doc, rows(n))
        scroll = scroll_of(doc)
        boards = [k for k in scroll["children"] if k.get("name", "").startswith("Button")]
        width = scroll["inner"][0]
        land = next(k for k in scroll["children"] if k.get("name") == "Land")
        sways = [t for t in doc["timeline"]["tracks"] if t["node"].startswith("Button")]
        if [b["name"] for b in boards] != [f"Button{i}" for i in range(1, n + 1)]:
            failed.append(f"{n} activities: boards {[b['name'] for b in boards]}")
        # a board is 220 wide
        if land["position"][0] * 2 != width or boards[-1]["position"][0] + 110 > width:
            failed.append(f"{n} activities: land {land['position']} under content {width} wide")
        if [t["keys"][1]["value"] for t in sways] != [3 if i % 2 else -3 for i in range(1, n + 1)]:
            failed.append(f"{n} activities: the boards do not sway in turn")
    for name, spoil, expected in [
        ("own board", lambda d: scroll_of(d)["children"].append({"type": "button", "name": "Button3"}),
         "names boards of its own (Button3)"),
        ("no mark", lambda d: scroll_of(d)["children"].remove({"type": "boards"}), "exactly one"),
        ("no sway", lambda d: d["timeline"].update(tracks=[t for t in d["timeline"]["tracks"] if t["node"] != "boards"]),
         "exactly one track of node 'boards'"),
    ]:
        doc = copy.deepcopy(source)
        spoil(doc)
        try:
            layouts.place_boards(doc, rows(7))
            failed.append(f"{name}: not refused")
        except layouts.Bad as e:
            if expected not in str(e):
                failed.append(f"{name}: {e}")
    return failed


def main():
    failed = table_problems() + board_problems()
    for f in failed:
        print(f)
    print(f"{len(failed)} problem(s)" if failed else "activity table checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
