"""The care activities as the pack build sees them: activities/activities.tsv, and the
selection's geometry that follows from it (one board per activity, the land as wide as the
boards need).

The layouts part places the boards and sizes the scroll view's content; the pictures part
draws one board picture per activity and the land to that width. Both read the same table
(`--activities FILE` chooses another one, for tests).
"""
import pathlib
from dataclasses import dataclass

TABLE = pathlib.Path(__file__).resolve().parent.parent / "activities" / "activities.tsv"

# Board i (from 1) stands at FIRST_BOARD + (i - 1) * BOARD_STEP in the scroll view's content;
# the content (and the land) ends LAND_BEYOND_LAST units after the last board.
FIRST_BOARD = (160, 300)
BOARD_STEP = 265
LAND_BEYOND_LAST = 170
LAND_HEIGHT = 640


class TableError(Exception):
    pass


@dataclass(frozen=True)
class Activity:
    name: str     # the layer's class and node name
    picture: str  # what its board shows
    number: int   # its place in play order, from 1

    @property
    def board(self):
        return f"Button{self.number}"

    @property
    def board_picture(self):
        return f"selection/board{self.number}.png"

    @property
    def board_position(self):
        return [FIRST_BOARD[0] + (self.number - 1) * BOARD_STEP, FIRST_BOARD[1]]


def load(path=None):
    """The rows of the table, in play order; a malformed table raises TableError naming the line."""
    path = pathlib.Path(path) if path else TABLE
    try:
        text = path.read_text(encoding="utf-8")
    except OSError as e:
        raise TableError(f"{path}: cannot be read ({e.strerror})") from None
    rows, seen = [], set()
    for n, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cols = line.split("\t")
        if len(cols) != 2 or not all(c.strip() == c and c for c in cols):
            raise TableError(f"{path}:{n}: expected a name and a board picture separated by one tab")
        if not cols[0].isidentifier():
            raise TableError(f"{path}:{n}: {cols[0]!r} is not a class name")
        if cols[0] in seen:
            raise TableError(f"{path}:{n}: {cols[0]} is listed twice")
        seen.add(cols[0])
        rows.append(Activity(cols[0], cols[1], len(rows) + 1))
    if not rows:
        raise TableError(f"{path}: lists no activity")
    return rows


_chosen = None


def choose(path):
    """Makes the table at `path` (None: the game's) the one `chosen()` gives; raises TableError."""
    global _chosen
    _chosen = load(path)


def chosen():
    """The table a part builds from: the one chosen, else the game's."""
    return _chosen if _chosen is not None else load()


def land_width(rows):
    """The width of the selection's land and of its scroll view's content."""
    return rows[-1].board_position[0] + LAND_BEYOND_LAST
