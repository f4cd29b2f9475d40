#!/usr/bin/env python3
"""Checks the game's layout files and copies them into the asset pack.

Called as `build.py --out PACK --cache CACHE`. Every `*.csb.json` below this folder is copied to
the same relative path under PACK after these checks (any failure stops the build):
  - it is a layout: a "root" node tree of known node types and a well-formed "timeline";
  - every track names a node of the tree and every animation is a range of whole frames;
  - every picture it names is one the pictures part draws (assets/pictures/registry.py);
  - the node and animation names the game's code relies on exist (`required` below).

The selection's boards come from the activity table (activities/activities.tsv, or the table
given with --activities): its layout marks their place among the scroll view's children with
{"type": "boards"} and their sway with a track of node "boards" (the first board's; every second
board sways the other way). Each activity gets a button "Button<n>" showing
"selection/board<n>.png" at its place; the scroll view's content and the land are made as wide
as the boards need. A layout that names boards of its own is refused.
"""
import argparse
import json
import os
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))

import activity_table  # noqa: E402

PROJECT = HERE.parent.parent
PICTURES = HERE.parent / "pictures"

NODE_TYPES = {"node", "sprite", "button", "color", "scrollview"}
PROPERTIES = {"position", "scale", "rotation", "opacity", "visible", "image"}
EASES = {"linear", "hold", "quadIn", "quadOut", "quadInOut", "cubicIn", "cubicOut", "cubicInOut", "sineIn", "sineOut",
         "sineInOut", "backIn", "backOut", "elasticOut", "elasticInOut", "bounceOut", "bounceInOut", "expoInOut",
         "circInOut"}

SELECTION = "SelectionScence.csb.json"


def required(activities):
    """What the scenes look up by name, per layout file: (node names, animation names, node types)."""
    boards = [a.board for a in activities]
    return {
        SELECTION: (
            ["ScrollView", "Horse1", "Horse2", "Land"] + boards,
            ["ScrollAnimation", "NewCloudAnimation", "NewBoardAnimation"],
            {"ScrollView": "scrollview", **{b: "button" for b in boards}, "Horse1": "sprite", "Horse2": "sprite"},
        ),
        "levelUp.csb.json": ([], ["starAnimation"], {}),
        "exitMenu.csb.json": (["text", "yes", "no"], ["exitIn", "exitOut"], {}),
        "Armatures/black.csb.json": ([], [], {}),
    }


class Bad(Exception):
    pass


def known_pictures():
    """The names of every picture the pictures part draws."""
    sys.path.insert(0, str(PICTURES))
    try:
        import registry
        return set(registry.collect())
    finally:
        sys.path.remove(str(PICTURES))


def is_num(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def pair(v):
    return isinstance(v, list) and len(v) == 2 and all(is_num(x) for x in v)


def walk(node, path, out, depth=0):
    """Checks one node and its subtree; collects (path, node) into out."""
    if not isinstance(node, dict):
        raise Bad(f"{path or 'root'}: a node must be an object")
    if depth > 64:
        raise Bad(f"{path}: nested too deeply")
    kind = node.get("type", "node")
    if kind not in NODE_TYPES:
        raise Bad(f"{path or 'root'}: unknown node type {kind!r}")
    for key in ("position", "anchor", "size", "inner", "offset"):
        if key in node and not pair(node[key]):
            raise Bad(f"{path or 'root'}: {key!r} must be a pair of numbers")
    if "scale" in node and not (is_num(node["scale"]) or pair(node["scale"])):
        raise Bad(f"{path or 'root'}: 'scale' must be a number or a pair")
    for key in ("rotation", "opacity", "z", "tag"):
        if key in node and not is_num(node[key]):
            raise Bad(f"{path or 'root'}: {key!r} must be a number")
    for key in ("visible", "bounce", "inertia", "clip", "enabled", "flipX"):
        if key in node and not isinstance(node[key], bool):
            raise Bad(f"{path or 'root'}: {key!r} must be true or false")
    if "color" in node and not (isinstance(node["color"], list) and len(node["color"]) == 3
                                and all(is_num(c) and 0 <= c <= 255 for c in node["color"])):
        raise Bad(f"{path or 'root'}: 'color' must be three numbers 0-255")
    if kind in ("sprite", "button") and not isinstance(node.get("image"), str):
        raise Bad(f"{path or 'root'}: a {kind} needs an 'image'")
    if node.get("direction", "horizontal") not in ("horizontal", "vertical", "both"):
        raise Bad(f"{path or 'root'}: unknown scroll direction")
    out.append((path, node))
    kids = node.get("children", [])
    if not isinstance(kids, list):
        raise Bad(f"{path or 'root'}: 'children' must be a list")
    for i, k in enumerate(kids):
        name = k.get("name", f"#{i}") if isinstance(k, dict) else f"#{i}"
        walk(k, f"{path}/{name}" if path else name, out, depth + 1)


def find(root, path):
    """The node a track path names: each step a descendant by name, as the engine resolves it."""
    at = root
    for step in [s for s in path.split("/") if s]:
        found = None
        queue = list(at.get("children", []))
        # The engine's scroll views keep their content in a container of this name.
        if at.get("type") == "scrollview" and step == "InnerContainer":
            found = {"name": "InnerContainer", "children": at.get("children", [])}
        while queue and found is None:
            n = queue.pop(0)
            if n.get("name") == step:
                found = n
            queue.extend(n.get("children", []))
        if found is None:
            return None
        at = found
    return at


def nodes_of(node):
    """Every node of a tree not checked yet, depth first (entries that are no node are skipped)."""
    if isinstance(node, dict):
        yield node
        kids = node.get("children", [])
        for k in kids if isinstance(kids, list) else []:
            yield from nodes_of(k)


def place_boards(doc, activities):
    """Puts one board per activity where the selection layout marks them; see the module's text."""
    root = doc.get("root") if isinstance(doc, dict) else None
    scroll = next((n for n in nodes_of(root) if n.get("name") == "ScrollView"), None)
    if scroll is None or not isinstance(scroll.get("children"), list):
        raise Bad("no scroll view 'ScrollView' to put the boards in")
    kids = scroll["children"]
    marks = [i for i, k in enumerate(kids) if isinstance(k, dict) and k.get("type") == "boards"]
    if len(marks) != 1:
        raise Bad('the scroll view needs exactly one {"type": "boards"} where the boards go')
    own = sorted({n["name"] for n in nodes_of(root) if re.fullmatch(r"Button\d+", str(n.get("name", "")))})
    if own:
        raise Bad(f"names boards of its own ({', '.join(own)}); they come from the activity table")
    kids[marks[0]:marks[0] + 1] = [{"type": "button", "name": a.board, "image": a.board_picture,
                                     "position": a.board_position, "z": 0} for a in activities]
    width = activity_table.land_width(activities)
    scroll["inner"] = [width, activity_table.LAND_HEIGHT]
    land = next((k for k in kids if isinstance(k, dict) and k.get("name") == "Land"), None)
    if land is None:
        raise Bad("the scroll view has no 'Land' to stretch under the boards")
    land["position"] = [width // 2 if width % 2 == 0 else width / 2, activity_table.LAND_HEIGHT // 2]

    timeline = doc.get("timeline")
    tracks = timeline.get("tracks") if isinstance(timeline, dict) else None
    tracks = tracks if isinstance(tracks, list) else []
    sways = [i for i, t in enumerate(tracks) if isinstance(t, dict) and t.get("node") == "boards"]
    if len(sways) != 1 or not isinstance(tracks[sways[0]].get("keys"), list):
        raise Bad("the timeline needs exactly one track of node 'boards' (how the first board sways)")
    sway = tracks[sways[0]]

    def mirrored(key):
        value = key.get("value")
        return {**key, "value": -value} if is_num(value) else key

    tracks[sways[0]:sways[0] + 1] = [
        {**sway, "node": a.board, "keys": [k if a.number % 2 else mirrored(k) for k in sway["keys"]]}
        for a in activities]


def check(rel, doc, pictures, activities):
    if not isinstance(doc, dict) or "root" not in doc:
        raise Bad("no 'root' node")
    nodes = []
    walk(doc["root"], "", nodes)
    images = {(p, n["image"]) for p, n in nodes if "image" in n}
    images |= {(p, n["pressed"]) for p, n in nodes if "pressed" in n}

    tl = doc.get("timeline", {})
    if not isinstance(tl, dict):
        raise Bad("'timeline' must be an object")
    animations = tl.get("animations", [])
    names = set()
    for a in animations:
        if not (isinstance(a, dict) and isinstance(a.get("name"), str) and isinstance(a.get("start"), int)
                and isinstance(a.get("end"), int) and 0 <= a["start"] <= a["end"]):
            raise Bad(f"animation {a!r}: needs a name and whole frames with start <= end")
        names.add(a["name"])
    for t in tl.get("tracks", []):
        where = f"track {t.get('node', '')!r} {t.get('property')!r}"
        if t.get("property") not in PROPERTIES:
            raise Bad(f"{where}: unknown property")
        if t.get("node", "") and find(doc["root"], t["node"]) is None:
            raise Bad(f"{where}: no such node")
        keys = t.get("keys")
        if not isinstance(keys, list) or not keys:
            raise Bad(f"{where}: needs key frames")
        for k in keys:
            if not isinstance(k, dict) or not isinstance(k.get("frame"), int) or k["frame"] < 0 or "value" not in k:
                raise Bad(f"{where}: a key needs a whole 'frame' and a 'value'")
            if "ease" in k and k["ease"] not in EASES:
                raise Bad(f"{where}: unknown ease {k['ease']!r}")
            v, p = k["value"], t["property"]
            ok = {"position": pair(v), "scale": is_num(v) or pair(v), "rotation": is_num(v), "opacity": is_num(v),
                  "visible": isinstance(v, bool), "image": isinstance(v, str)}[p]
            if not ok:
                raise Bad(f"{where}: value {v!r} does not fit the property")
            if p == "image":
                images.add((t.get("node", ""), v))

    missing = sorted({img for _, img in images if img not in pictures})
    if missing:
        raise Bad("pictures that the pictures part does not draw: " + ", ".join(missing))

    need_nodes, need_anims, need_types = required(activities).get(rel, ([], [], {}))
    by_name = {}
    for _, n in nodes:
        by_name.setdefault(n.get("name"), n)
    for name in need_nodes:
        if name not in by_name:
            raise Bad(f"the game looks up a node {name!r} that is missing")
    for name, kind in need_types.items():
        if by_name.get(name, {}).get("type", "node") != kind:
            raise Bad(f"node {name!r} must be a {kind}")
    for name in need_anims:
        if name not in names:
            raise Bad(f"the game plays an animation {name!r} that is missing")


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--activities", help="the activity table to place the boards from (default: the game's)")
    args = ap.parse_args()
    out = pathlib.Path(args.out)
    try:
        activities = activity_table.load(args.activities)
    except activity_table.TableError as e:
        sys.stderr.write(f"layouts: {e}\n")
        return 1
    pictures = known_pictures()
    # The pictures part draws a board for every activity of the table.
    pictures |= {a.board_picture for a in activities}
    failed = False
    files = sorted(HERE.rglob("*.csb.json"))
    for src in files:
        rel = src.relative_to(HERE).as_posix()
        try:
            text = src.read_text(encoding="utf-8")
            doc = json.loads(text)
            if rel == SELECTION:
                place_boards(doc, activities)
                text = json.dumps(doc, indent=1) + "\n"
            check(rel, doc, pictures, activities)
        except (Bad, json.JSONDecodeError) as e:
            sys.stderr.write(f"layouts: {rel}: {e}\n")
            failed = True
            continue
        dst = out / rel
        dst.parent.mkdir(parents=True, exist_ok=True)
        if not dst.exists() or dst.read_text(encoding="utf-8") != text:
            tmp = dst.with_name(dst.name + ".part")
            tmp.write_text(text, encoding="utf-8")
            os.replace(tmp, dst)
    for rel in required(activities):
        if not (HERE / rel).exists():
            sys.stderr.write(f"layouts: {rel} is missing\n")
            failed = True
    if not failed:
        print(f"layouts: {len(files)} layout files checked and copied")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
