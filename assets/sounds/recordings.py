"""Sounds made from recordings that Debian packages install (sources and licences: docs/ASSETS.md).

A recording is read with sox (mono, 44.1 kHz, no dither, repeatable), cut to the part that
fits, and either kept as a one-shot or woven into a loop. Everything here is deterministic: the
same source file and arguments give the same samples.
"""
import hashlib
import pathlib
import subprocess

import numpy as np

import synth

# Where the packages put them; the build fails with a clear message when one is missing.
SOURCES = {
    "magic": pathlib.Path("/usr/share/tuxpaint/sounds/magic"),  # tuxpaint-plugins-default
}


def source_path(ref: str) -> pathlib.Path:
    """"magic/rain.ogg" -> the installed file."""
    base, _, name = ref.partition("/")
    p = SOURCES[base] / name
    if not p.is_file():
        raise RuntimeError(f"recording {p} is missing (install the package named in docs/ASSETS.md)")
    return p


def source_digest(ref: str) -> str:
    return hashlib.sha256(source_path(ref).read_bytes()).hexdigest()


def read(ref: str, start: float = 0.0, end: float | None = None) -> np.ndarray:
    """The recording as float mono at the pack's rate, from start to end seconds."""
    cmd = ["sox", "-D", "-R", str(source_path(ref)), "-t", "raw", "-e", "floating-point", "-b", "32",
           "-c", "1", "-r", str(synth.RATE), "-", "remix", "-"]
    raw = subprocess.run(cmd, check=True, capture_output=True).stdout
    x = np.frombuffer(raw, dtype="<f4").astype(np.float64)
    a, b = synth.samples(start), len(x) if end is None else synth.samples(end)
    x = x[a:b]
    return x - np.mean(x)


def woven_loop(x: np.ndarray, rng, dur: float, grain: float) -> np.ndarray:
    """A loop of `dur` seconds from a steady texture (rain, noise): grains of the recording,
    each under a sine window, laid at half-grain steps around the loop and wrapped at its end.
    Sine windows at half overlap keep the power even, and the wrap leaves no seam."""
    n = synth.samples(dur)
    g = synth.samples(grain)
    if len(x) < g:
        raise RuntimeError(f"recording of {len(x)} samples is shorter than a grain of {g}")
    hop = g // 2
    steps = n // hop
    n = steps * hop  # whole steps round the loop
    window = np.sin(np.pi * (np.arange(g) + 0.5) / g)
    buf = np.zeros(n)
    for k in range(steps):
        at = int(rng.integers(0, len(x) - g + 1))
        synth.place(buf, x[at:at + g] * window, synth.secs(k * hop), wrap=True)
    return buf


def recorded(rng, ref: str, start: float = 0.0, end: float | None = None, loop: dict | None = None) -> np.ndarray:
    x = read(ref, start, end)
    if loop:
        return woven_loop(x, rng, **loop)
    return x
