#!/usr/bin/env python3
"""Checks that every include between the project's layers goes in the allowed direction.

The engine knows nothing of the game or the platform; the platform builds on the engine; the
game (app/, scenes/, activities/, promotion/) sees the engine but not the platform, apart from
app/main.cpp, which wires the platform's back-ends in. Prints one line per wrong include and
exits with 1 when there is any.
"""
import argparse
import pathlib
import re
import sys

GAME = {"engine", "app", "scenes", "activities", "promotion"}
ALLOWED = {
    "engine": {"engine"},
    "platform": {"engine", "platform"},
    "app": GAME,
    "scenes": GAME,
    "activities": GAME,
    "promotion": GAME,
}
# Files that may see more than their folder's layer.
EXCEPTIONS = {"app/main.cpp": GAME | {"platform"}}
LAYERED = set(ALLOWED) | {"tests", "bench", "tools", "assets"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check(root: pathlib.Path) -> list[str]:
    problems = []
    for top, allowed in sorted(ALLOWED.items()):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".c") or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            may = EXCEPTIONS.get(rel, allowed)
            for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                first = target.split("/", 1)[0]
                if "/" in target and first in LAYERED and first not in may:
                    problems.append(f"{rel}:{n}: includes {target} across a layer boundary "
                                    f"({top}/ may include {', '.join(sorted(may))})")
    return problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the source tree to check (default: this project)")
    args = parser.parse_args()
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layering")
        return 1
    print("layering kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
