#!/usr/bin/env python3
"""Builds every sound and the music of the asset pack.

Called as `build.py --out PACK --cache CACHE`. Each output is either synthesised by a recipe
of recipes.py or a line of the language tables (assets/lines/) spoken by the language's voice
(voices.py) and softened with sox; both are encoded with lame.
An output is cached under a hash of everything that shapes it (its table entry, the
recipe and synthesis code, the tool versions), so only changed sounds are rebuilt.

Every file is MP3 data, including "sounds/xray.m4a": the audio back-end decodes by content,
not by extension, and has no decoder for the m4a container (see docs/ASSETS.md).
"""
import argparse
import hashlib
import inspect
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import wave
from concurrent.futures import ProcessPoolExecutor, as_completed

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import numpy as np  # noqa: E402

import recipes  # noqa: E402
import recordings  # noqa: E402
import synth  # noqa: E402
import voices  # noqa: E402

sys.path.insert(0, str(HERE.parent / "lines"))
import lines  # noqa: E402

# Spoken lines are levelled by loudness, not by peak, so that every voice and language sounds
# equally loud: the RMS of the voiced part (louder than 40 dB below the peak), capped by a peak.
SPEECH_RMS_DB = -19.0
SPEECH_PEAK_DB = -1.0
LAME = ["--quiet", "-V", "4", "--resample", "44.1"]

# path -> entry. "synth": recipe name and its arguments; "record": a recording (recordings.py)
# with its cut ("start", "end" in seconds) and, for loops, how to weave it. The spoken lines are
# added from the language tables by spoken_entries().
# "loop": the game plays it looping, so it must repeat sample exactly; "peak": dBFS.
SOUNDS = {
    # Buttons, building, the star.
    "sounds/selection.mp3": {"synth": "button_pop"},
    "sounds/apply-on-completion-popup.mp3": {"synth": "fanfare"},
    "sounds/move-wood.mp3": {"synth": "wood_pieces"},
    "sounds/move-wood2.mp3": {"synth": "wood_pieces", "args": {"pitch": 0.8, "scrape": True}},
    "sounds/nailapply.mp3": {"synth": "nails_clink"},
    "sounds/Hammerapply.mp3": {"synth": "hammer_loop", "loop": True},
    "sounds/paint-brushee.mp3": {"synth": "brush_strokes", "args": {"band": [500, 4500], "dur": 0.4}},
    # Stable cleaning.
    "sounds/tab-on.mp3": {"synth": "tap_water_loop", "loop": True, "peak": -7},
    "sounds/drop-dustbin.mp3": {"synth": "dust_drop"},
    "sounds/removewater.mp3": {"synth": "mop_squish"},
    "sounds/rub-spider-stick.mp3": {"synth": "stick_swish"},
    "sounds/floor-brush.mp3": {"synth": "scrub"},
    # Riding, dressing, hoof.
    "sounds/drag1.mp3": {"synth": "place_chime", "args": {"midi": 72}},
    "sounds/drag2.mp3": {"synth": "place_chime", "args": {"midi": 74}},
    "sounds/drag3.mp3": {"synth": "place_chime", "args": {"midi": 76}},
    "sounds/drag4.mp3": {"synth": "place_chime", "args": {"midi": 79}},
    "sounds/move-horse-dress-1.mp3": {"synth": "sparkle"},
    "sounds/move-horse-dress-2.mp3": {"synth": "whoosh", "args": {"up": False}},
    "sounds/foot-zoomin.mp3": {"synth": "whoosh", "args": {"dur": 0.6}},
    "sounds/ridingexpressiosn.mp3": {"synth": "happy_horse"},
    # Feeding.
    "sounds/pour.mp3": {"synth": "pour_loop", "loop": True, "peak": -5},
    "sounds/grasseat1.mp3": {"synth": "munch_loop", "loop": True},
    "sounds/waterdrink.mp3": {"synth": "drink_loop", "loop": True},
    "sounds/rain.mp3": {"record": "magic/rain.ogg", "args": {"start": 0.1, "end": 0.88, "loop": {"dur": 6.0, "grain": 0.36}},
                        "loop": True, "peak": -1.5},  # drops make a high crest: this peak gives the old rain's loudness
    "sounds/Thunder- Sounds.mp3": {"record": "magic/lightning.ogg"},
    # Spa.
    "sounds/plucker.mp3": {"synth": "pluck_pop"},
    "sounds/brushcombing.mp3": {"synth": "brush_strokes"},
    "sounds/spasoap-rub.mp3": {"record": "magic/foam.ogg"},
    "sounds/showerrun.mp3": {"synth": "brush_strokes", "args": {"strokes": 1, "dur": 0.8, "band": [1200, 9000]}},
    "sounds/spatowelrub.mp3": {"record": "magic/smudge.wav"},
    "sounds/scissor-loop.mp3": {"synth": "scissor_loop", "loop": True},
    # Treatment.
    "sounds/xray.m4a": {"synth": "xray_beep"},
    "sounds/sethorun.mp3": {"synth": "heartbeat_loop", "loop": True},
    "sounds/injectionexpressions.mp3": {"synth": "soft_whinny"},
    "sounds/bandage-apply.mp3": {"synth": "tape_and_chime"},
    # Idle sounds of the boy and the horse.
    "sounds/expressionSound/0.mp3": {"synth": "giggle"},
    "sounds/expressionSound/1.mp3": {"synth": "whinny"},
    "sounds/expressionSound/3.mp3": {"synth": "nicker"},
    "sounds/expressionSound/4.mp3": {"synth": "giggle", "args": {"f0": 480.0, "syllables": 4}},
    "sounds/HorseExpression/0.mp3": {"synth": "whinny", "args": {"top": 980.0}},
    "sounds/HorseExpression/1.mp3": {"synth": "snort"},
    # Background music (stereo).
    "sounds/bg.mp3": {"synth": "bg_music", "loop": True, "peak": -4, "stereo": True},
}


def spoken_entries():
    """Every language's spoken lines: pack path -> {"say": words, "lang": code}."""
    out = {}
    for code in lines.languages():
        for name, words in lines.spoken(lines.load(code)).items():
            out[lines.pack_path(code, name)] = {"say": words, "lang": code}
    return out


def tool_versions() -> str:
    out = []
    for cmd in (["lame", "--version"], ["espeak-ng", "--version"], ["sox", "--version"],
                ["festival", "--version"]):
        try:
            out.append(subprocess.run(cmd, capture_output=True, text=True).stdout.splitlines()[0])
        except (OSError, IndexError):
            out.append(cmd[0] + " missing")
    return "|".join(out)


def cache_key(path: str, entry: dict, versions: str) -> str:
    h = hashlib.sha256()
    shaping = []
    if "say" in entry:
        v = voices.voice(entry["lang"])
        shaping = [v, voices.soften(v, synth.RATE), voices.festival_eval(v) + voices.FESTIVAL_LINES if "festival" in v else "",
                   SPEECH_RMS_DB, SPEECH_PEAK_DB, inspect.getsource(level_speech), inspect.getsource(trim_head)]
    h.update(json.dumps([path, entry, LAME, shaping, versions], sort_keys=True).encode())
    h.update(inspect.getsource(trim_tail).encode())
    if "synth" in entry:
        h.update(inspect.getsource(synth).encode())
        # The whole recipes module: recipes share helpers, so any change there may matter.
        h.update(inspect.getsource(recipes).encode())
    if "record" in entry:
        h.update(inspect.getsource(synth).encode())
        h.update(inspect.getsource(recordings).encode())
        h.update(recordings.source_digest(entry["record"]).encode())
    return h.hexdigest()[:24]


def write_wav(path: pathlib.Path, x: np.ndarray) -> None:
    x = np.clip(x, -1.0, 1.0)
    channels = 1 if x.ndim == 1 else x.shape[1]
    pcm = np.round(x * 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(synth.RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path: pathlib.Path) -> np.ndarray:
    with wave.open(str(path), "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            raise RuntimeError(f"{path}: expected 16-bit mono")
        return np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0


def wav_frames(path: pathlib.Path) -> int:
    with wave.open(str(path), "rb") as w:
        return w.getnframes()


def render_synth(path: str, entry: dict) -> np.ndarray:
    seed = int(hashlib.sha256(path.encode()).hexdigest()[:8], 16)
    rng = np.random.default_rng(seed)
    if "record" in entry:
        x = recordings.recorded(rng, entry["record"], **entry.get("args", {}))
    else:
        x = getattr(recipes, entry["synth"])(rng, **entry.get("args", {}))
    if not entry.get("loop"):
        x = synth.fade(x) if x.ndim == 1 else np.stack([synth.fade(c) for c in x.T], axis=1)
        x = trim_tail(x)
    return synth.normalize(x, entry.get("peak", -3.0))


def trim_tail(x: np.ndarray, floor_db: float = -60.0) -> np.ndarray:
    """Drops trailing near-silence of a one-shot (keeps a short fade)."""
    mono = np.abs(x) if x.ndim == 1 else np.max(np.abs(x), axis=1)
    peak = np.max(mono)
    if peak <= 0:
        return x
    loud = np.nonzero(mono > peak * 10 ** (floor_db / 20))[0]
    end = min(len(x), int(loud[-1]) + synth.samples(0.03)) if len(loud) else len(x)
    y = x[:end]
    return synth.fade(y, 0.0, 0.02) if y.ndim == 1 else np.stack([synth.fade(c, 0.0, 0.02) for c in y.T], axis=1)


def trim_head(x: np.ndarray, keep: float = 0.02) -> np.ndarray:
    """Drops leading near-silence (Festival starts with up to 0.6 s of it), so a prompt is
    heard the moment it plays; keeps a short lead-in and fades it in."""
    a = np.abs(x)
    loud = np.nonzero(a > np.max(a) * 0.01)[0] if len(a) else []
    if not len(loud):
        return x
    return synth.fade(x[max(0, int(loud[0]) - synth.samples(keep)):], 0.005, 0.0)


def level_speech(x: np.ndarray) -> np.ndarray:
    """Scales a spoken line to the speech loudness, lowered if its peak would pass the cap."""
    a = np.abs(x)
    peak = float(np.max(a)) if len(a) else 0.0
    if peak <= 0:
        return x
    voiced = x[a > peak * 0.01]
    rms = float(np.sqrt(np.mean(voiced ** 2)))
    gain = min(10 ** (SPEECH_RMS_DB / 20) / rms, 10 ** (SPEECH_PEAK_DB / 20) / peak)
    return x * gain


def say(entry: dict, tmp: pathlib.Path) -> np.ndarray:
    """A spoken line; Festival's lines arrive already spoken ("raw", see speak_batch)."""
    v = voices.voice(entry["lang"])
    raw, soft = tmp / "raw.wav", tmp / "soft.wav"
    if "raw" in entry:
        raw = pathlib.Path(entry["raw"])
    else:
        voices.speak_espeak(v, entry["say"], raw)
    opts, out_format, fx = voices.soften(v, synth.RATE)
    subprocess.run(["sox", *opts, str(raw), *out_format, str(soft), *fx], check=True, capture_output=True)
    return level_speech(trim_tail(trim_head(read_wav(soft))))


def speak_batch(code: str, lines: list) -> str:
    """Speaks [(words, wav path)] of one Festival language in one process."""
    with tempfile.TemporaryDirectory() as tmp:
        voices.speak_festival(voices.voice(code), lines, pathlib.Path(tmp))
    return code


def build_one(job):
    path, entry, target = job
    target = pathlib.Path(target)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        wav = tmp / "out.wav"
        if "say" in entry:
            write_wav(wav, say(entry, tmp))
        else:
            write_wav(wav, render_synth(path, entry))
        frames = wav_frames(wav)
        mp3 = tmp / "out.mp3"
        subprocess.run(["lame", *LAME, str(wav), str(mp3)], check=True, capture_output=True)
        # The Info tag lame writes carries encoder delay and padding; decoders that honour it
        # (libmpg123, used by the audio back-end) give back exactly the encoded samples.
        # Decode once to make sure: a loop one sample off would click at its seam.
        back = tmp / "back.wav"
        subprocess.run(["lame", "--quiet", "--decode", str(mp3), str(back)], check=True, capture_output=True)
        got = wav_frames(back)
        if got != frames:
            raise RuntimeError(f"{path}: decoded {got} samples, encoded {frames}")
        target.parent.mkdir(parents=True, exist_ok=True)
        target.with_suffix(".frames").write_text(str(frames))
        shutil.copyfile(mp3, target.with_suffix(".part"))
        os.replace(target.with_suffix(".part"), target)
    return path, frames


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", required=True)
    ap.add_argument("--cache", required=True)
    ap.add_argument("--only", nargs="*", help="build only these pack paths")
    args = ap.parse_args()
    out, cache = pathlib.Path(args.out), pathlib.Path(args.cache)
    cache.mkdir(parents=True, exist_ok=True)
    versions = tool_versions()

    for problem in lines.problems():
        print(f"sounds: warning: {problem} (the English line plays instead)")
    jobs, cached = [], []
    for path, entry in {**SOUNDS, **spoken_entries()}.items():
        if args.only and path not in args.only:
            continue
        cached_file = cache / (cache_key(path, entry, versions) + ".mp3")
        if cached_file.exists() and cached_file.with_suffix(".frames").exists():
            cached.append((path, cached_file))
        else:
            jobs.append((path, entry, str(cached_file)))

    failed = False
    if jobs:
        # Festival's lines are spoken first, one process a language; each line is then finished
        # (softened, levelled, encoded) like every other sound, all on one pool.
        spoken = tempfile.TemporaryDirectory(dir=cache)
        by_voice = {}
        for i, (path, entry, target) in enumerate(jobs):
            if "say" in entry and "festival" in voices.voice(entry["lang"]):
                by_voice.setdefault(entry["lang"], []).append(i)
                jobs[i] = (path, {**entry, "raw": str(pathlib.Path(spoken.name) / f"{i}.wav")}, target)
        waiting = {i for group in by_voice.values() for i in group}
        with ProcessPoolExecutor(max_workers=max(1, len(os.sched_getaffinity(0)))) as pool:
            batches = {pool.submit(speak_batch, code, [(jobs[i][1]["say"], jobs[i][1]["raw"]) for i in group]): group
                       for code, group in by_voice.items()}
            futures = {pool.submit(build_one, j): j for i, j in enumerate(jobs) if i not in waiting}
            for fut in as_completed(batches):
                try:
                    fut.result()
                    futures.update({pool.submit(build_one, jobs[i]): jobs[i] for i in batches[fut]})
                except Exception as e:  # noqa: BLE001 - report every failing sound, then fail
                    failed = True
                    sys.stderr.write(f"spoken lines of {jobs[batches[fut][0]][1]['lang']} failed: {e}\n")
            for fut, job in futures.items():
                try:
                    fut.result()
                    cached.append((job[0], pathlib.Path(job[2])))
                except Exception as e:  # noqa: BLE001 - report every failing sound, then fail
                    failed = True
                    sys.stderr.write(f"sound {job[0]} failed: {e}\n")
        spoken.cleanup()

    lengths = []
    for path, cached_file in sorted(cached):
        dest = out / path
        dest.parent.mkdir(parents=True, exist_ok=True)
        if not dest.exists() or dest.read_bytes() != cached_file.read_bytes():
            shutil.copyfile(cached_file, dest)
        lengths.append(f"{path}\t{cached_file.with_suffix('.frames').read_text().strip()}\t{synth.RATE}\n")
    # Sample counts as synthesised, for the pack check: a decoder must give back exactly these.
    if not args.only:
        (cache / "lengths.tsv").write_text("".join(lengths))
        # The spoken lines by name, so the game plays them at the voice's volume.
        voice = out / "sounds/voice.txt"
        text = "# The spoken lines of the pack (every language has them under these names).\n" + "".join(
            f"{name}\n" for name in sorted(lines.spoken(lines.load(lines.REFERENCE))))
        if not voice.exists() or voice.read_text() != text:
            voice.write_text(text)
    print(f"sounds: {len(cached)} files ({len(jobs)} rebuilt)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
