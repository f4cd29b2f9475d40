"""Collects the pictures of every drawing module and checks them against the asset list."""
import importlib
import os
import pathlib
from dataclasses import dataclass

HERE = pathlib.Path(__file__).resolve().parent

# Drawing modules; each has pictures(add) and calls add(name, canvas).
MODULES = ["frontend", "frame", "layoutart", "hut", "stable", "riding", "hoof", "feeding", "spa", "vet", "dressup", "promo", "pointer",
           "parents"]


@dataclass
class Pic:
    name: str
    w: int
    h: int
    svg: str


def collect():
    pics = {}

    def add(name, canvas):
        if name in pics:
            raise ValueError(f"picture {name} drawn twice")
        pics[name] = Pic(name, int(canvas.w), int(canvas.h), canvas.svg())

    for m in MODULES:
        try:
            mod = importlib.import_module(m)
        except ModuleNotFoundError as e:
            if e.name == m:
                continue
            raise
        mod.pictures(add)
    return pics


def manifest_path():
    """A list of the pictures the game asks for, to check the drawings against: only where
    HORSECARE_ASSET_LIST names one (the build reads nothing outside the repository)."""
    p = os.environ.get("HORSECARE_ASSET_LIST")
    return pathlib.Path(p) if p and pathlib.Path(p).is_file() else None


def wanted():
    """Names of the pictures the asset list asks for (image, frame and texture rows)."""
    p = manifest_path()
    if p is None:
        return None
    names = []
    for line in p.read_text().splitlines()[1:]:
        cols = line.split("\t")
        if len(cols) > 1 and cols[1] in ("image", "frame", "texture"):
            names.append(cols[0])
    return names


def check(pics):
    problems = []
    names = wanted()
    if names is not None:
        missing = [n for n in names if n not in pics]
        if missing:
            problems.append(f"{len(missing)} listed pictures not drawn yet: " + " ".join(missing[:12])
                            + (" ..." if len(missing) > 12 else ""))
    import geometry
    problems += geometry.check(pics)
    return problems
