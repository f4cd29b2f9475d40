#!/usr/bin/env python3
"""Every spoken line is read as words, not as letters or symbol names.

`voices_test.py words`: for every language Festival speaks, each token of Festival's Word
relation of each line must be a word of that line (or a piece of one, as "L'" of "L'estable", or
its punctuation). A voice given text in an encoding it does not read spells accented words out
("#s #a #b" for "sabó") and names the bytes it cannot read ("copyright"); a Roman numeral read
as a number ("raigs X" as "deu") is caught the same way.

`voices_test.py rate LENGTHS`: every spoken line of every language, as the pack build made it
(its lengths.tsv of sample counts), lasts a plausible time for its number of words. A voice that
reads letters takes twice as long or more.
"""
import pathlib
import re
import sys
import tempfile
import unicodedata
from concurrent.futures import ThreadPoolExecutor

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "assets" / "sounds"))
sys.path.insert(0, str(ROOT / "assets" / "lines"))
import lines  # noqa: E402
import voices  # noqa: E402

# Seconds a word of a line, with the lead-in and tail of every line and the pause after each
# sentence but the last taken off: the voices take 0.2 to 0.75 s a word (a long word alone, as
# "Fantastico!", the most). The Catalan voice spelling accented words out took 0.97.
LINE_OVERHEAD = 0.25
SENTENCE_PAUSE = 0.25
SECONDS_A_WORD = (0.15, 0.9)
APOSTROPHES = "'’"


def plain(text):
    """Lower case without accents, apostrophes or hyphens: "Pèl" and "pel" are one word."""
    decomposed = unicodedata.normalize("NFD", text.casefold())
    return "".join(c for c in decomposed if not unicodedata.combining(c) and c not in APOSTROPHES + "-")


def words_of(line):
    """Each word of a line with the pieces Festival may split it into ("x-ray": x, ray)."""
    out = set()
    for word in re.findall(r"[\w'’-]+", line):
        out.add(plain(word))
        out.update(plain(piece) for piece in re.split(r"[-'’]", word) if piece)
    out.discard("")
    return out


def word_count(line):
    return len(re.findall(r"\w+(?:['’-]\w+)*", line))


def foreign_tokens(line, tokens):
    """The tokens that are neither a word of the line nor its punctuation."""
    known = words_of(line)
    out = []
    for t in tokens:
        if re.fullmatch(r"[\W_]+", t) and all(c in line for c in t) and "#" not in t:
            continue  # punctuation the line has
        if plain(t) not in known:
            out.append(t)
    return out


def words_read(code):
    """Festival's words of each spoken line of one language: [(name, line, tokens)]."""
    spoken = lines.spoken(lines.load(code))
    with tempfile.TemporaryDirectory() as tmp:
        got = voices.festival_words(voices.voice(code), list(spoken.values()), pathlib.Path(tmp))
    return [(name, words, tokens) for (name, words), tokens in zip(spoken.items(), got)]


def check_words():
    failed = []
    festival = [c for c in lines.languages() if "festival" in voices.voice(c)]
    with ThreadPoolExecutor(max_workers=len(festival)) as pool:  # one Festival process a voice
        read = dict(zip(festival, pool.map(words_read, festival)))
    for code in festival:
        for name, words, tokens in read[code]:
            bad = foreign_tokens(words, tokens)
            if bad or not tokens:
                failed.append(f"{code} {name} {words!r}: read as {tokens} ({' '.join(bad) or 'nothing'} not in the line)")
    return festival, failed


def check_rate(lengths_file):
    failed = []
    frames = {}
    for row in pathlib.Path(lengths_file).read_text().splitlines():
        path, count, rate = row.split("\t")
        frames[path] = int(count) / int(rate)
    checked = 0
    for code in lines.languages():
        for name, words in lines.spoken(lines.load(code)).items():
            path = lines.pack_path(code, name)
            if path not in frames:
                failed.append(f"{path}: not in {lengths_file}")
                continue
            checked += 1
            n = word_count(words)
            pauses = max(0, len(re.findall(r"[.!?]+", words)) - 1)
            per_word = max(0.0, frames[path] - LINE_OVERHEAD - SENTENCE_PAUSE * pauses) / n
            if not SECONDS_A_WORD[0] <= per_word <= SECONDS_A_WORD[1]:
                failed.append(f"{path} {words!r}: {frames[path]:.2f} s for {n} words, {per_word:.2f} s a word "
                              f"(expected {SECONDS_A_WORD[0]} to {SECONDS_A_WORD[1]})")
    return checked, failed


SELF_TEST = [
    # (line, Word relation, tokens that must be refused)
    ("Toca el xampú!", ["Toca", "el", "xampú"], []),
    ("Toca el xampú!", ["Toca", "el", "#x", "#a", "#m", "#p", "indicador", "ordinal", "masculí"],
     ["#x", "#a", "#m", "#p", "indicador", "ordinal", "masculí"]),
    ("L'estable està brut. Netegem-lo!", ["L'", "estable", "està", "brut", "Netegem", "-lo"], []),
    ("Let's look at the x-ray!", ["Let", "'s", "look", "at", "the", "x", "ray", "!"], []),
    ("Tagliamo un po' la criniera!", ["tagliamo", "un", "pó", "la", "criniera"], []),
    ("Mirem els ossos amb els raigs X!", ["Mirem", "els", "ossos", "amb", "els", "raigs", "deu"], ["deu"]),
    ("Molt bé!", ["Molt", "#", "copyright"], ["#", "copyright"]),
]


def main():
    if sys.argv[1:2] == ["words"] and len(sys.argv) == 2:
        failed = [f"self test {line!r} {tokens}: refused {foreign_tokens(line, tokens)}, expected {want}"
                  for line, tokens, want in SELF_TEST if foreign_tokens(line, tokens) != want]
        festival, bad = check_words()
        failed += bad
        summary = f"Festival's words of every line of {', '.join(festival)}"
    elif sys.argv[1:2] == ["rate"] and len(sys.argv) == 3:
        checked, failed = check_rate(sys.argv[2])
        summary = f"speaking rate of {checked} lines"
    else:
        sys.stderr.write("usage: voices_test.py words | rate LENGTHS.tsv\n")
        return 2
    for f in failed:
        print(f"voices: {f}")
    print(f"voices: {summary}: " + ("ok" if not failed else f"{len(failed)} failed"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
