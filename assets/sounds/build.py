#!/usr/bin/env python3
"""Builds every sound and the music of the asset pack.

Called as `build.py --out PACK --cache CACHE`. Each output is either synthesised by a recipe
of recipes.py or spoken by espeak-ng and softened with sox; both are encoded with lame.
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
from concurrent.futures import ProcessPoolExecutor

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import numpy as np  # noqa: E402

import recipes  # noqa: E402
import synth  # noqa: E402

VOICE = ["-v", "en-us+f3", "-p", "62", "-s", "145"]
# Slight low-pass, a small room and a normalised peak: a softer, friendlier voice.
VOICE_SOFTEN = ["highpass", "100", "lowpass", "6500", "pad", "0.02", "0.3", "reverb", "18", "50", "25", "norm", "-3"]
LAME = ["--quiet", "-V", "4", "--resample", "44.1"]

# path -> entry. "synth": recipe name and its arguments; "say": the sentence.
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
    "sounds/rain.mp3": {"synth": "rain_loop", "loop": True, "peak": -7},
    "sounds/Thunder- Sounds.mp3": {"synth": "thunder"},
    # Spa.
    "sounds/plucker.mp3": {"synth": "pluck_pop"},
    "sounds/brushcombing.mp3": {"synth": "brush_strokes"},
    "sounds/spasoap-rub.mp3": {"synth": "scrub", "args": {"rate": 5.0, "band": [500, 6000]}},
    "sounds/showerrun.mp3": {"synth": "brush_strokes", "args": {"strokes": 1, "dur": 0.8, "band": [1200, 9000]}},
    "sounds/spatowelrub.mp3": {"synth": "brush_strokes", "args": {"band": [200, 2500], "dur": 0.4}},
    "sounds/scissor-loop.mp3": {"synth": "scissor_loop", "loop": True},
    # Treatment.
    "sounds/xray.m4a": {"synth": "xray_beep"},
    "sounds/sethorun.mp3": {"synth": "heartbeat_loop", "loop": True},
    "sounds/injectionexpressions.mp3": {"synth": "soft_whinny"},
    "sounds/bandage-apply.mp3": {"synth": "tape_and_chime"},
    # Idle sounds of the boy and the horse.
    "sounds/expressionSound/0.mp3": {"synth": "giggle"},
    "sounds/expressionSound/1.mp3": {"synth": "whinny"},
    "sounds/expressionSound/2.mp3": {"say": "Yay!"},
    "sounds/expressionSound/3.mp3": {"synth": "nicker"},
    "sounds/expressionSound/4.mp3": {"synth": "giggle", "args": {"f0": 480.0, "syllables": 4}},
    "sounds/expressionSound/5.mp3": {"say": "Wow!"},
    "sounds/HorseExpression/0.mp3": {"synth": "whinny", "args": {"top": 980.0}},
    "sounds/HorseExpression/1.mp3": {"synth": "snort"},
    # Spoken start, prompt, praise and end lines.
    "sounds/hurtMakingstart.mp3": {"say": "Let's build a little hut for the horse!"},
    "sounds/hurtmakingat-last.mp3": {"say": "Wow! What a lovely hut!"},
    "sounds/hammerstr.mp3": {"say": "Now take the hammer!"},
    "sounds/nailsstr.mp3": {"say": "Now take the nails!"},
    "sounds/roomcleaningstart.mp3": {"say": "The stable is messy. Let's clean it up!"},
    "sounds/water-clean.mp3": {"say": "Now mop up the water!"},
    "sounds/floor-dustst.mp3": {"say": "Now scrub the floor!"},
    "sounds/roomcleanat-last.mp3": {"say": "All clean! Well done!"},
    "sounds/roomexpressions.mp3": {"say": "Yay! The stable is sparkling clean!"},
    "sounds/ridingstr.mp3": {"say": "Let's get the horse ready for a ride!"},
    "sounds/put-steel.mp3": {"say": "Now put on the horseshoe!"},
    "sounds/ridingat-last.mp3": {"say": "Great job! The horse is ready to ride!"},
    "sounds/eatingstart.mp3": {"say": "The horse is hungry. Let's feed it!"},
    "sounds/grassstr.mp3": {"say": "Tap the basket to give the horse some hay!"},
    "sounds/waterwellstr.mp3": {"say": "Now give the horse some water!"},
    "sounds/spastart.mp3": {"say": "Spa time! Let's make the horse pretty!"},
    "sounds/leavesstr.mp3": {"say": "Pick the leaves out of the horse's hair!"},
    "sounds/brushrubing.mp3": {"say": "Now brush the horse!"},
    "sounds/shampostr.mp3": {"say": "Tap the shampoo!"},
    "sounds/rubbingstr.mp3": {"say": "Now rub on the soap!"},
    "sounds/cut-hairs.mp3": {"say": "Let's trim the hair!"},
    "sounds/combinglast.mp3": {"say": "Looking good!"},
    "sounds/spaat-last.mp3": {"say": "So shiny and pretty!"},
    "sounds/treatmentstart.mp3": {"say": "Oh no, the horse is not feeling well. Let's help it!"},
    "sounds/xray-bonestr.mp3": {"say": "Let's look at the bones with the x-ray!"},
    "sounds/stetholast.mp3": {"say": "The heart sounds healthy!"},
    "sounds/bandagestr.mp3": {"say": "Now put on the bandage!"},
    "sounds/treatmentat-last.mp3": {"say": "Hooray! The horse feels much better!"},
    "sounds/dressupstart.mp3": {"say": "Let's dress up the horse!"},
    "sounds/lovelydress.mp3": {"say": "What a lovely dress!"},
    "sounds/wings.mp3": {"say": "Beautiful wings!"},
    "sounds/nice.mp3": {"say": "Nice!"},
    "sounds/great.mp3": {"say": "Great!"},
    # Background music (stereo).
    "sounds/bg.mp3": {"synth": "bg_music", "loop": True, "peak": -4, "stereo": True},
}


def tool_versions() -> str:
    out = []
    for cmd in (["lame", "--version"], ["espeak-ng", "--version"], ["sox", "--version"]):
        try:
            out.append(subprocess.run(cmd, capture_output=True, text=True).stdout.splitlines()[0])
        except (OSError, IndexError):
            out.append(cmd[0] + " missing")
    return "|".join(out)


def cache_key(path: str, entry: dict, versions: str) -> str:
    h = hashlib.sha256()
    shaping = [VOICE, VOICE_SOFTEN] if "say" in entry else []
    h.update(json.dumps([path, entry, LAME, shaping, versions], sort_keys=True).encode())
    h.update(inspect.getsource(trim_tail).encode())
    if "synth" in entry:
        h.update(inspect.getsource(synth).encode())
        # The whole recipes module: recipes share helpers, so any change there may matter.
        h.update(inspect.getsource(recipes).encode())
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


def build_one(job):
    path, entry, target = job
    target = pathlib.Path(target)
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        wav = tmp / "out.wav"
        if "say" in entry:
            raw = tmp / "raw.wav"
            subprocess.run(["espeak-ng", *VOICE, "-w", str(raw), entry["say"]], check=True, capture_output=True)
            soft = tmp / "soft.wav"
            subprocess.run(["sox", str(raw), "-r", str(synth.RATE), str(soft), *VOICE_SOFTEN],
                           check=True, capture_output=True)
            write_wav(wav, synth.normalize(trim_tail(read_wav(soft)), entry.get("peak", -3.0)))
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

    jobs, cached = [], []
    for path, entry in SOUNDS.items():
        if args.only and path not in args.only:
            continue
        cached_file = cache / (cache_key(path, entry, versions) + ".mp3")
        if cached_file.exists() and cached_file.with_suffix(".frames").exists():
            cached.append((path, cached_file))
        else:
            jobs.append((path, entry, str(cached_file)))

    failed = False
    if jobs:
        with ProcessPoolExecutor(max_workers=max(1, len(os.sched_getaffinity(0)))) as pool:
            futures = {pool.submit(build_one, j): j for j in jobs}
            for fut, job in futures.items():
                try:
                    fut.result()
                    cached.append((job[0], pathlib.Path(job[2])))
                except Exception as e:  # noqa: BLE001 - report every failing sound, then fail
                    failed = True
                    sys.stderr.write(f"sound {job[0]} failed: {e}\n")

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
    print(f"sounds: {len(cached)} files ({len(jobs)} rebuilt)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
