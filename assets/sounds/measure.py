#!/usr/bin/env python3
"""Measures the sounds of a built pack: the figures of docs/ASSETS.md.

    measure.py PACK [PATH...]

For each sound (all of them by default): its peak and the RMS of its active part (louder than
40 dB under its peak, the measure the build levels by), the same RMS in speech's band
(1-4 kHz), the share of its energy between 4 and 8 kHz, and for spoken lines the pitch
(median of the voiced frames) and the words a minute. Decoding is lame's, as the build checks.
"""
import pathlib
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "lines"))
import lines  # noqa: E402


def decode(path):
    """Mono float samples and the rate of an MP3 file."""
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "x.wav"
        subprocess.run(["lame", "--quiet", "--decode", str(path), str(out)], check=True, capture_output=True)
        with wave.open(str(out), "rb") as w:
            x = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
            if w.getnchannels() == 2:
                x = x.reshape(-1, 2).mean(axis=1)
            return x, w.getframerate()


def db(v):
    return 20 * np.log10(max(v, 1e-12))


def active(x):
    a = np.abs(x)
    return x[a > np.max(a) * 0.01] if len(a) and np.max(a) > 0 else x


def band(x, rate, lo, hi):
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1 / rate)
    spectrum[(f < lo) | (f >= hi)] = 0
    return np.fft.irfft(spectrum, len(x))


def pitch(x, rate):
    """Median fundamental of the voiced 40 ms frames (autocorrelation, 80-500 Hz)."""
    n, hop = int(0.04 * rate), int(0.01 * rate)
    lo, hi = int(rate / 500), int(rate / 80)
    found = []
    level = np.sqrt(np.mean(x ** 2))
    for start in range(0, len(x) - n, hop):
        frame = x[start:start + n] * np.hanning(n)
        if np.sqrt(np.mean(frame ** 2)) < level * 0.5:
            continue
        ac = np.correlate(frame, frame, "full")[n - 1:]
        lag = lo + int(np.argmax(ac[lo:hi]))
        if ac[lag] > 0.45 * ac[0]:
            found.append(rate / lag)
    return float(np.median(found)) if found else 0.0


def measure(path, words=None):
    x, rate = decode(path)
    act = active(x)
    total = np.sum(x ** 2)
    out = {
        "peak": db(np.max(np.abs(x))),
        "rms": db(np.sqrt(np.mean(act ** 2))),
        "speech band": db(np.sqrt(np.mean(active_band(x, rate) ** 2))),
        "4-8 kHz share": db(np.sum(band(x, rate, 4000, 8000) ** 2) / total) if total > 0 else -120.0,
        "seconds": len(x) / rate,
    }
    if words:
        out["pitch"] = pitch(x, rate)
        out["words a minute"] = 60 * len(words.split()) / (len(x) / rate)
    return out


def active_band(x, rate):
    """The 1-4 kHz band over the active part of the whole sound."""
    a = np.abs(x)
    keep = a > np.max(a) * 0.01 if len(a) and np.max(a) > 0 else np.ones(len(x), bool)
    return band(x, rate, 1000, 4000)[keep]


def spoken_words():
    out = {}
    for code in lines.languages():
        for name, words in lines.spoken(lines.load(code)).items():
            out[lines.pack_path(code, name)] = words
    return out


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    pack = pathlib.Path(sys.argv[1])
    words = spoken_words()
    paths = sys.argv[2:] or sorted(str(p.relative_to(pack)) for p in pack.rglob("*") if p.suffix in (".mp3", ".m4a"))
    keys = ["peak", "rms", "speech band", "4-8 kHz share", "seconds", "pitch", "words a minute"]
    print("path\t" + "\t".join(keys))
    for p in paths:
        m = measure(pack / p, words.get(p))
        print(p + "\t" + "\t".join(f"{m[k]:.1f}" if k in m else "" for k in keys))
    return 0


if __name__ == "__main__":
    sys.exit(main())
