"""Small numpy synthesis kit for the game's sound effects and music.

Everything works on float64 mono arrays at RATE. Filters are applied in the frequency
domain (no per-sample Python loops), which also makes noise built by `shaped_noise`
exactly periodic over its length: such noise loops without a seam.
"""
import numpy as np

RATE = 44100


def secs(n: int) -> float:
    return n / RATE


def samples(t: float) -> int:
    return int(round(t * RATE))


def timeline(dur: float) -> np.ndarray:
    return np.arange(samples(dur)) / RATE


# ---- envelopes -------------------------------------------------------------------------

def env_perc(n: int, attack: float, decay: float) -> np.ndarray:
    """Fast rise over `attack` seconds, then exponential decay with time constant `decay`."""
    t = np.arange(n) / RATE
    a = np.clip(t / max(attack, 1e-4), 0.0, 1.0)
    return a * np.exp(-np.maximum(t - attack, 0.0) / max(decay, 1e-4))


def env_swell(n: int, peak: float = 0.5) -> np.ndarray:
    """Smooth hump (raised sine) peaking at fraction `peak` of the length."""
    x = np.linspace(0.0, 1.0, n, endpoint=False)
    up = np.sin(0.5 * np.pi * np.clip(x / peak, 0, 1)) ** 2
    down = np.cos(0.5 * np.pi * np.clip((x - peak) / (1 - peak), 0, 1)) ** 2
    return np.where(x < peak, up, down)


def fade(x: np.ndarray, fin: float = 0.005, fout: float = 0.02) -> np.ndarray:
    """Short raised-cosine fades at both ends so one-shots start and stop without a click."""
    y = x.copy()
    a, b = min(samples(fin), len(y) // 2), min(samples(fout), len(y) // 2)
    if a > 0:
        y[:a] *= 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, a))
    if b > 0:
        y[-b:] *= 0.5 + 0.5 * np.cos(np.linspace(0, np.pi, b))
    return y


# ---- oscillators -----------------------------------------------------------------------

def phase_of(freq) -> np.ndarray:
    """Running phase (radians) for a frequency curve in Hz."""
    return 2 * np.pi * np.cumsum(np.asarray(freq, dtype=float)) / RATE


def sine(freq, n: int | None = None) -> np.ndarray:
    f = np.full(n, float(freq)) if n is not None else np.asarray(freq, dtype=float)
    return np.sin(phase_of(f))


def harmonic(freq, amps, n: int | None = None) -> np.ndarray:
    """Sum of harmonics k*freq with the given amplitudes (band-limited below Nyquist)."""
    f = np.full(n, float(freq)) if n is not None else np.asarray(freq, dtype=float)
    ph = phase_of(f)
    out = np.zeros(len(f))
    for k, a in enumerate(amps, start=1):
        alias = (k * f) < RATE * 0.45
        out += a * np.sin(k * ph) * alias
    return out


def modes(freqs, decays, amps, dur: float) -> np.ndarray:
    """Struck object: damped sinusoidal modes (wood, metal, glass)."""
    n = samples(dur)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for f, d, a in zip(freqs, decays, amps):
        out += a * np.sin(2 * np.pi * f * t) * np.exp(-t / d)
    return out * np.clip(t / 0.001, 0, 1)


def chirp(f0: float, f1: float, dur: float, curve: float = 1.0) -> np.ndarray:
    n = samples(dur)
    x = np.linspace(0, 1, n) ** curve
    return sine(f0 + (f1 - f0) * x)


# ---- noise and filters -----------------------------------------------------------------

def white(n: int, rng: np.random.Generator) -> np.ndarray:
    return rng.standard_normal(n)


def spectral(x: np.ndarray, gain_of_freq) -> np.ndarray:
    """Filters `x` circularly by a zero-phase gain curve given as a function of Hz."""
    spectrum = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / RATE)
    return np.fft.irfft(spectrum * gain_of_freq(f), n=len(x))


def filt(x: np.ndarray, gain_of_freq, pad: float = 0.3) -> np.ndarray:
    """Linear (non-circular) version of `spectral`: pads so tails do not wrap around."""
    p = samples(pad)
    y = spectral(np.concatenate([x, np.zeros(p)]), gain_of_freq)
    return y[: len(x)]


def lowpass(fc: float, order: int = 2):
    return lambda f: 1.0 / np.sqrt(1.0 + (f / fc) ** (2 * order))


def highpass(fc: float, order: int = 2):
    return lambda f: 1.0 / np.sqrt(1.0 + (fc / np.maximum(f, 1e-3)) ** (2 * order))


def bandpass(lo: float, hi: float, order: int = 2):
    lp, hp = lowpass(hi, order), highpass(lo, order)
    return lambda f: lp(f) * hp(f)


def peaks(centers, widths, gains):
    """Sum of resonance peaks (formants, body resonances)."""
    def g(f):
        out = np.zeros_like(f)
        for c, w, a in zip(centers, widths, gains):
            out += a / (1.0 + ((f - c) / (w / 2)) ** 2)
        return out
    return g


def pinkish(f):
    return 1.0 / np.sqrt(np.maximum(f, 20.0))


def shaped_noise(n: int, rng, gain_of_freq) -> np.ndarray:
    """Noise of exactly n samples with the given spectrum; periodic over n (seamless loop)."""
    y = spectral(white(n, rng), gain_of_freq)
    return y / (np.max(np.abs(y)) + 1e-12)


def sweep_filter(x: np.ndarray, centers, width_ratio: float = 0.6, frame: int = 1024) -> np.ndarray:
    """Band-pass whose centre follows the curve `centers` (Hz per sample), by overlap-add."""
    hop = frame // 2
    win = np.hanning(frame + 1)[:-1]
    n = len(x)
    pad = np.concatenate([np.zeros(hop), x, np.zeros(frame)])
    c = np.concatenate([np.full(hop, centers[0]), np.asarray(centers, float), np.full(frame, centers[-1])])
    out = np.zeros(len(pad))
    f = np.fft.rfftfreq(frame, 1.0 / RATE)
    for s in range(0, len(pad) - frame, hop):
        fc = c[s + hop]
        w = fc * width_ratio
        g = 1.0 / (1.0 + ((f - fc) / (w / 2)) ** 2)
        out[s : s + frame] += np.fft.irfft(np.fft.rfft(pad[s : s + frame] * win) * g, n=frame)
    return out[hop : hop + n]


# ---- mixing ----------------------------------------------------------------------------

def place(buf: np.ndarray, sig: np.ndarray, at: float, gain: float = 1.0, wrap: bool = False) -> None:
    """Adds `sig` into `buf` starting at `at` seconds; with wrap, overflow continues at the start."""
    i = samples(at)
    if wrap:
        idx = (i + np.arange(len(sig))) % len(buf)
        np.add.at(buf, idx, gain * sig)
        return
    if i >= len(buf):
        return
    m = min(len(sig), len(buf) - i)
    buf[i : i + m] += gain * sig[:m]



def soft_clip(x: np.ndarray) -> np.ndarray:
    return np.tanh(x)


def note_freq(midi: float) -> float:
    return 440.0 * 2 ** ((midi - 69) / 12.0)


# ---- voices ----------------------------------------------------------------------------

def glottal(f0_curve: np.ndarray, brightness: float = 0.7) -> np.ndarray:
    """Voiced source: harmonics falling off by `brightness` per partial."""
    n_harm = 40
    return harmonic(f0_curve, [brightness ** k for k in range(n_harm)])


def vowel(src: np.ndarray, formants, bandwidths, gains, floor: float = 0.06) -> np.ndarray:
    """Shapes a voiced source with formant peaks over a gently falling floor."""
    g = peaks(formants, bandwidths, gains)
    return filt(src, lambda f: g(f) + floor * lowpass(3000, 1)(f))
