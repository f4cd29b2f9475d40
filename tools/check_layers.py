#!/usr/bin/env python3
"""Checks that every include between the project's layers goes in the allowed direction.

The layers, from the bottom: the engine knows nothing of the game or the platform; the platform
builds on the engine. The game has floors of its own, each seeing the ones below it:
  kit         app/ (the shared scene frame, steps, placing, watching faces, music, settings keys,
              the host bridge), on the engine alone;
  promotion   promotion/ (feeds, exit prompt, ad overlay), on the kit;
  scenes      scenes/ and activities/, which know each other, on promotion and the kit;
  program     app/GameApplication.* on top of all of them, and app/main.cpp, the one file that
              also sees the platform, whose back-ends it wires in.
Tests, benchmarks, tools and the asset sources are no layer's to include. No include may climb
with "..": it would reach past the include roots. Prints one line per wrong include and exits
with 1 when there is any.
"""
import argparse
import pathlib
import re
import sys

# Layer → the layers its files may include.
ALLOWED = {
    "engine": {"engine"},
    "platform": {"engine", "platform"},
    "kit": {"engine", "kit"},
    "promotion": {"engine", "kit", "promotion"},
    "scenes": {"engine", "kit", "promotion", "scenes"},
    "program": {"engine", "kit", "promotion", "scenes", "program"},
    "main": {"engine", "kit", "promotion", "scenes", "program", "platform"},
}
# Top folder → its layer; app/ is the kit but for the program's files (the same ones the build
# leaves out of the kit: CMakeLists.txt).
FOLDERS = {"engine": "engine", "platform": "platform", "app": "kit", "promotion": "promotion",
           "scenes": "scenes", "activities": "scenes"}
FILES = {"app/GameApplication.h": "program", "app/GameApplication.cpp": "program", "app/main.cpp": "main"}
# Folders whose files no layer may include, and which may not climb with ".." either.
UNLAYERED = {"tests", "bench", "tools", "assets"}
# The small trees this check is tested on, which break its rules on purpose.
FIXTURES = "tests/layers/"
SOURCES = (".h", ".hpp", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def layer_of(rel: str) -> str | None:
    """The layer of a file by its path from the root; None outside the layers."""
    return FILES.get(rel) or FOLDERS.get(rel.split("/", 1)[0])


def describe(layer: str) -> str:
    return ", ".join(sorted(ALLOWED[layer]))


def check(root: pathlib.Path) -> list[str]:
    problems = []
    for top in sorted(set(FOLDERS) | UNLAYERED):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            rel = path.relative_to(root).as_posix()
            if rel.startswith(FIXTURES):
                continue
            layer = layer_of(rel)
            for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                written = target = m.group(2)
                if ".." in target.split("/"):
                    problems.append(f"{rel}:{n}: includes {written}, which climbs with '..' (name it from the root)")
                    continue
                if layer is None:
                    continue
                # A quoted name is looked for beside the including file first.
                beside = path.parent / target
                if m.group(1) == '"' and beside.is_file():
                    target = beside.relative_to(root).as_posix()
                if "/" not in target:
                    continue
                first = target.split("/", 1)[0]
                if first in UNLAYERED:
                    problems.append(f"{rel}:{n}: includes {written} from {first}/, which no layer may include")
                    continue
                to = layer_of(target)
                if to is not None and to not in ALLOWED[layer]:
                    found = to if target == written else f"{target}, {to}"
                    problems.append(f"{rel}:{n}: includes {written} ({found}) across a layer boundary "
                                    f"({layer} may include {describe(layer)})")
    return problems


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent,
                        help="the source tree to check (default: this project)")
    parser.add_argument("--stamp", type=pathlib.Path, help="a file to touch when the layering is kept (for the build)")
    args = parser.parse_args()
    problems = check(args.root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layering")
        return 1
    print("layering kept")
    if args.stamp:
        args.stamp.touch()
    return 0


if __name__ == "__main__":
    sys.exit(main())
