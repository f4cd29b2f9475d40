"""Recipes of the game's synthesised sounds. Each recipe takes a seeded random generator and
returns float samples at synth.RATE (mono 1-D, or stereo N x 2 for the music).

Recipes whose name ends in `_loop` return exactly one loop period: every event that
would ring past the end is wrapped to the start, so the file repeats without a seam.
"""
import numpy as np

from synth import (RATE, bandpass, chirp, env_perc, env_swell, fade, filt, glottal, highpass, lowpass,
                   modes, note_freq, peaks, pinkish, place, samples, shaped_noise, sine, spectral,
                   sweep_filter, timeline, vowel, white, harmonic)


# ---- building blocks -------------------------------------------------------------------

def _wood_knock(rng, pitch=1.0, dur=0.35):
    f = np.array([210, 470, 820, 1330]) * pitch * rng.uniform(0.97, 1.03)
    body = modes(f, [0.09, 0.05, 0.03, 0.015], [1.0, 0.6, 0.35, 0.15], dur)
    n = len(body)
    click = filt(white(n, rng), bandpass(600, 3000)) * env_perc(n, 0.0005, 0.006)
    return body + 0.25 * click / (np.max(np.abs(click)) + 1e-9)


def _metal_ping(rng, base=2100.0, dur=0.5, level=1.0):
    ratios = np.array([1.0, 1.59, 2.14, 2.83])
    return level * modes(base * ratios * rng.uniform(0.98, 1.02), [0.18, 0.11, 0.07, 0.05],
                         [1.0, 0.5, 0.3, 0.15], dur)


def _thump(rng, f0=110.0, f1=55.0, dur=0.25):
    n = samples(dur)
    return chirp(f0, f1, dur, 0.5) * env_perc(n, 0.002, dur / 4)


def _noise_burst(rng, dur, band, attack=0.01, decay=None, swell=None):
    n = samples(dur)
    x = filt(white(n, rng), bandpass(*band))
    x /= np.max(np.abs(x)) + 1e-9
    e = env_swell(n, swell) if swell is not None else env_perc(n, attack, decay or dur / 3)
    return x * e


def _bubble(rng, f0=None, dur=None):
    """A single water drop / bubble: a short sine gliding upwards."""
    f0 = f0 or rng.uniform(500, 1400)
    dur = dur or rng.uniform(0.03, 0.07)
    n = samples(dur)
    t = np.arange(n) / RATE
    f = f0 * (1 + 2.5 * t / dur)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / (dur / 3)) * np.clip(t / 0.002, 0, 1)


def _bell(freq, dur=1.2, bright=0.5):
    """Soft glockenspiel / chime note."""
    return modes([freq, freq * 2.76, freq * 5.4], [dur / 3, dur / 8, dur / 16], [1.0, 0.35 * bright, 0.12 * bright], dur)


def _pluck(freq, dur=0.6, tone=0.55):
    n = samples(dur)
    amps = [tone ** k for k in range(12)]
    return harmonic(np.full(n, freq), amps) * env_perc(n, 0.004, dur / 4)


# ---- one-shot effects ------------------------------------------------------------------

def button_pop(rng):
    dur = 0.12
    n = samples(dur)
    x = chirp(900, 420, dur, 0.6) * env_perc(n, 0.002, 0.03)
    x += 0.3 * chirp(1800, 840, dur, 0.6) * env_perc(n, 0.002, 0.015)
    return x


def wood_pieces(rng, pitch=1.0, hits=(0.0, 0.18), scrape=False):
    buf = np.zeros(samples(0.7))
    if scrape:
        place(buf, 0.35 * _noise_burst(rng, 0.25, (300, 1800), swell=0.6), 0.0)
        hits = tuple(h + 0.22 for h in hits)
    for i, h in enumerate(hits):
        place(buf, _wood_knock(rng, pitch * (1.0 - 0.08 * i)), h, 1.0 - 0.25 * i)
    return buf


def nails_clink(rng):
    buf = np.zeros(samples(0.9))
    for i, h in enumerate((0.0, 0.09, 0.2)):
        place(buf, _metal_ping(rng, 2400 + 350 * i, 0.5), h, 1.0 - 0.2 * i)
    return buf


def hammer_loop(rng, period=0.6, count=2):
    buf = np.zeros(samples(period * count))
    for i in range(count):
        hit = _thump(rng, 160, 70, 0.2) + 0.5 * _metal_ping(rng, 1900, 0.35)[: samples(0.2)]
        place(buf, hit, i * period, 1.0, wrap=True)
    return buf


def brush_strokes(rng, strokes=2, dur=0.35, band=(1500, 7000), gap=0.05):
    buf = np.zeros(samples(strokes * (dur + gap) + 0.05))
    for i in range(strokes):
        s = _noise_burst(rng, dur * rng.uniform(0.9, 1.1), band, swell=0.4 + 0.2 * (i % 2))
        place(buf, s, i * (dur + gap), 1.0 - 0.15 * (i % 2))
    return buf


def scrub(rng, dur=0.8, rate=7.0, band=(1200, 8000)):
    n = samples(dur)
    t = np.arange(n) / RATE
    x = filt(white(n, rng), bandpass(*band))
    x /= np.max(np.abs(x)) + 1e-9
    am = 0.35 + 0.65 * np.abs(np.sin(np.pi * rate * t))
    return x * am * env_swell(n, 0.3)


def dust_drop(rng):
    buf = np.zeros(samples(0.9))
    place(buf, _thump(rng, 120, 60, 0.3), 0.0)
    place(buf, 0.6 * _noise_burst(rng, 0.6, (200, 3000), attack=0.005, decay=0.15), 0.0)
    place(buf, 0.25 * _metal_ping(rng, 620, 0.6), 0.01)
    return buf


def mop_squish(rng):
    dur = 0.7
    n = samples(dur)
    t = np.arange(n) / RATE
    wet = sweep_filter(white(n, rng), 500 + 900 * np.sin(np.pi * t / dur) ** 2, 0.8)
    wet /= np.max(np.abs(wet)) + 1e-9
    buf = wet * env_swell(n, 0.35)
    for k in range(6):
        place(buf, 0.35 * _bubble(rng, rng.uniform(300, 700)), rng.uniform(0.1, 0.55))
    return buf


def stick_swish(rng):
    buf = np.zeros(samples(0.6))
    for i, at in enumerate((0.0, 0.25)):
        n = samples(0.22)
        sw = sweep_filter(white(n, rng), np.linspace(1500, 5000, n) if i == 0 else np.linspace(5000, 1500, n), 0.7)
        place(buf, sw / (np.max(np.abs(sw)) + 1e-9) * env_swell(n, 0.5), at)
    return buf


def whoosh(rng, dur=0.7, lo=400, hi=3500, up=True):
    n = samples(dur)
    c = np.geomspace(lo, hi, n) if up else np.geomspace(hi, lo, n)
    x = sweep_filter(white(n, rng), c, 0.9)
    return x / (np.max(np.abs(x)) + 1e-9) * env_swell(n, 0.55)


def sparkle(rng, dur=0.9, count=9, base=76):
    """A rising run of little bells over a soft whoosh: something magical happened."""
    buf = np.zeros(samples(dur + 0.8))
    place(buf, 0.35 * whoosh(rng, dur, 800, 6000), 0.0)
    scale = [0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24]
    for i in range(count):
        place(buf, _bell(note_freq(base + scale[i % len(scale)]), 0.7), i * dur / count, 0.55)
    return buf


def place_chime(rng, midi=72):
    """A piece dropped into place: soft wooden tick and a chime note."""
    buf = np.zeros(samples(1.0))
    place(buf, 0.6 * _wood_knock(rng, 1.4, 0.2), 0.0)
    place(buf, _bell(note_freq(midi), 0.9), 0.02, 0.8)
    place(buf, _bell(note_freq(midi + 7), 0.8), 0.1, 0.45)
    return buf


def fanfare(rng):
    """Completion star: a bright arpeggio with sparkle on top."""
    buf = np.zeros(samples(2.0))
    for i, m in enumerate((72, 76, 79, 84)):
        place(buf, _bell(note_freq(m), 1.2), i * 0.11, 0.8)
        place(buf, _pluck(note_freq(m - 12), 0.8), i * 0.11, 0.35)
    for i in range(10):
        place(buf, _bell(note_freq(rng.choice([91, 93, 96, 98, 100])), 0.4, 0.2), 0.45 + 0.06 * i, 0.2)
    return buf


def pluck_pop(rng):
    buf = np.zeros(samples(0.5))
    n = samples(0.09)
    place(buf, chirp(1300, 350, 0.09, 0.5) * env_perc(n, 0.001, 0.025), 0.0)
    place(buf, 0.4 * _noise_burst(rng, 0.3, (2000, 8000), attack=0.005, decay=0.07), 0.02)
    return buf


def xray_beep(rng):
    buf = np.zeros(samples(0.6))
    n = samples(0.5)
    hum = (sine(np.full(n, 120.0)) + 0.4 * sine(np.full(n, 240.0))) * env_swell(n, 0.5)
    place(buf, 0.35 * hum, 0.0)
    for i, f in enumerate((1320.0, 1760.0)):
        m = samples(0.08)
        place(buf, sine(np.full(m, f)) * env_swell(m, 0.2), 0.08 + 0.16 * i, 0.7)
    return buf


def tape_and_chime(rng):
    buf = np.zeros(samples(1.2))
    n = samples(0.25)
    rip = sweep_filter(white(n, rng), np.linspace(2500, 900, n), 0.8)
    am = 0.5 + 0.5 * np.sign(np.sin(2 * np.pi * 45 * np.arange(n) / RATE))
    place(buf, rip / (np.max(np.abs(rip)) + 1e-9) * am * env_swell(n, 0.3), 0.0, 0.6)
    place(buf, _bell(note_freq(79), 0.9), 0.25, 0.7)
    place(buf, _bell(note_freq(84), 0.8), 0.35, 0.5)
    return buf


def thunder(rng):
    dur = 4.0
    n = samples(dur)
    t = np.arange(n) / RATE
    # Lows for the rumble, with enough low-mids that small speakers still carry it.
    rumble = shaped_noise(n, rng, lambda f: lowpass(420, 2)(f) * highpass(30, 2)(f) / np.maximum(f, 40) ** 0.8)
    crack = _noise_burst(rng, 0.5, (150, 1500), attack=0.02, decay=0.12)
    rolls = np.zeros(n)
    for c, w in ((0.25, 0.5), (0.9, 0.8), (1.9, 1.2)):
        rolls += np.exp(-((t - c) / w) ** 2)
    env = np.clip(t / 0.05, 0, 1) * rolls * np.exp(-t / 1.6)
    buf = rumble * env
    place(buf, 0.25 * crack, 0.05)
    return buf


def heartbeat_loop(rng, bpm=72.0):
    beat = 60.0 / bpm
    buf = np.zeros(samples(beat * 2))
    for i in range(2):
        lub = _thump(rng, 95, 60, 0.16) + 0.5 * _thump(rng, 190, 120, 0.16)
        dub = _thump(rng, 120, 75, 0.12) + 0.5 * _thump(rng, 240, 150, 0.12)
        place(buf, lub, i * beat, 1.0, wrap=True)
        place(buf, 0.75 * dub, i * beat + 0.28, 1.0, wrap=True)
    # A touch of overtones so small speakers carry the beat.
    return buf + 0.3 * np.tanh(3 * buf)


# ---- loops -----------------------------------------------------------------------------

def tap_water_loop(rng, dur=4.0):
    n = samples(dur)
    buf = 0.5 * shaped_noise(n, rng, lambda f: bandpass(300, 5000, 1)(f) * pinkish(f))
    for _ in range(int(dur * 45)):
        place(buf, 0.25 * _bubble(rng, rng.uniform(600, 2000), rng.uniform(0.02, 0.05)), rng.uniform(0, dur), wrap=True)
    return buf


def rain_loop(rng, dur=6.0):
    n = samples(dur)
    buf = 0.6 * shaped_noise(n, rng, lambda f: bandpass(500, 9000, 1)(f) * pinkish(f))
    for _ in range(int(dur * 70)):
        m = samples(0.012)
        tick = filt(white(m, rng), highpass(2500)) * env_perc(m, 0.0005, 0.003)
        place(buf, rng.uniform(0.1, 0.4) * tick, rng.uniform(0, dur), wrap=True)
    return buf


def pour_loop(rng, dur=3.0):
    n = samples(dur)
    t = np.arange(n) / RATE
    bed = shaped_noise(n, rng, bandpass(1500, 9000, 1))
    # Dry hay rustles in waves; integer cycles keep the loop seamless.
    am = 0.6 + 0.4 * np.sin(2 * np.pi * 2 * t / dur) * np.sin(2 * np.pi * 5 * t / dur)
    buf = 0.35 * bed * am
    for _ in range(int(dur * 120)):
        m = samples(0.006)
        crk = filt(white(m, rng), bandpass(2000, 7000)) * env_perc(m, 0.0003, 0.0015)
        place(buf, rng.uniform(0.2, 0.8) * crk, rng.uniform(0, dur), wrap=True)
    return buf


def munch_loop(rng, chews=6, period=0.4):
    buf = np.zeros(samples(chews * period))
    for i in range(chews):
        at = i * period
        n = samples(0.18)
        crunch = filt(white(n, rng), bandpass(900, 5000))
        crunch = crunch / (np.max(np.abs(crunch)) + 1e-9) * env_perc(n, 0.01, 0.05)
        grains = np.zeros(n)
        for _ in range(12):
            place(grains, filt(white(samples(0.004), rng), highpass(1800)), rng.uniform(0, 0.12))
        place(buf, 0.7 * crunch + 0.2 * grains, at, 1.0, wrap=True)
        place(buf, 0.5 * _thump(rng, 140, 90, 0.09), at + 0.02, 1.0, wrap=True)
    return buf


def drink_loop(rng, gulps=4, period=0.55):
    dur = gulps * period
    n = samples(dur)
    buf = 0.12 * shaped_noise(n, rng, bandpass(300, 2500, 1))
    for i in range(gulps):
        g = chirp(180, 420, 0.12, 0.7) * env_perc(samples(0.12), 0.01, 0.04)
        place(buf, g, i * period, 0.8, wrap=True)
        for _ in range(3):
            place(buf, 0.3 * _bubble(rng, rng.uniform(400, 900)), i * period + rng.uniform(0.1, 0.35), wrap=True)
    return buf


def scissor_loop(rng, snips=4, period=0.4):
    buf = np.zeros(samples(snips * period))
    for i in range(snips):
        n = samples(0.06)
        shk = filt(white(n, rng), bandpass(3000, 9000)) * env_perc(n, 0.002, 0.012)
        shk /= np.max(np.abs(shk)) + 1e-9
        place(buf, 0.6 * shk, i * period, wrap=True)
        place(buf, 0.5 * _metal_ping(rng, 4300, 0.12), i * period + 0.01, wrap=True)
    return buf


# ---- voices: the horse and the child ---------------------------------------------------

def whinny(rng, dur=1.3, top=900.0, bottom=420.0):
    n = samples(dur)
    t = np.arange(n) / RATE
    x = t / dur
    contour = bottom + (top - bottom) * np.exp(-((x - 0.18) / 0.22) ** 2) + 60 * (1 - x)
    wobble = 1 + 0.07 * np.sin(2 * np.pi * (11 + 3 * x) * t)
    f0 = contour * wobble
    src = glottal(f0, 0.65)
    voiced = vowel(src, [700, 1300, 2600], [300, 400, 600], [1.0, 0.6, 0.25])
    breath = filt(white(n, rng), bandpass(1000, 6000)) * 0.2
    env = env_swell(n, 0.12) ** 0.7 * (1 - 0.5 * x)
    return (voiced / (np.max(np.abs(voiced)) + 1e-9) + breath * 0.3) * env


def snort(rng, dur=0.55):
    n = samples(dur)
    t = np.arange(n) / RATE
    flutter = 0.55 + 0.45 * np.sin(2 * np.pi * 32 * t)
    air = filt(white(n, rng), bandpass(150, 1800))
    air /= np.max(np.abs(air)) + 1e-9
    buf = air * flutter * env_perc(n, 0.03, 0.16)
    place(buf, 0.4 * _noise_burst(rng, 0.3, (800, 4000), attack=0.02, decay=0.08), 0.25)
    return buf


def nicker(rng, dur=0.9, f0=115.0):
    n = samples(dur)
    t = np.arange(n) / RATE
    f = f0 * (1 + 0.15 * np.exp(-t / 0.3))
    src = glottal(f, 0.8)
    v = vowel(src, [400, 900, 2400], [200, 300, 500], [1.0, 0.5, 0.15])
    pulse = 0.5 + 0.5 * np.cos(2 * np.pi * 9.5 * t) ** 2
    return v / (np.max(np.abs(v)) + 1e-9) * pulse * env_perc(n, 0.04, 0.35)


def giggle(rng, f0=420.0, syllables=5, gap=0.13):
    """A small child's 'hee-hee-hee': voiced pulses on an /i/ vowel, pitch stepping down."""
    dur = syllables * gap + 0.25
    n = samples(dur)
    t = np.arange(n) / RATE
    f = np.full(n, f0)
    amp = np.zeros(n)
    for k in range(syllables):
        c = 0.05 + k * gap
        amp += np.exp(-((t - c) / 0.028) ** 2)
        f += np.where((t >= c - gap / 2) & (t < c + gap / 2), -k * 12 + 30 * np.exp(-((t - c) / 0.03) ** 2), 0)
    src = glottal(f * (1 + 0.02 * np.sin(2 * np.pi * 6 * t)), 0.82)
    v = vowel(src, [350, 2700, 3400], [250, 500, 600], [1.0, 0.7, 0.4])
    breath = filt(white(n, rng), bandpass(2000, 7000))
    breath *= 0.08 / (np.max(np.abs(breath)) + 1e-9)
    out = (v / (np.max(np.abs(v)) + 1e-9) + breath) * amp
    return out


def happy_horse(rng):
    buf = np.zeros(samples(2.0))
    place(buf, nicker(rng, 0.6, 130.0), 0.0, 0.6)
    place(buf, whinny(rng, 1.2, 850, 450), 0.45)
    return buf


def soft_whinny(rng):
    return whinny(rng, 0.8, 780, 500)


# ---- music -----------------------------------------------------------------------------

def _kick(n):
    t = np.arange(n) / RATE
    return np.sin(2 * np.pi * np.cumsum(55 + 80 * np.exp(-t / 0.03)) / RATE) * np.exp(-t / 0.12)


def bg_music(rng, bpm=120.0, bars=16):
    """Cheerful loop in C major: melody, bass, chord plucks and soft drums, stereo.

    At 120 bpm a beat is exactly 22050 samples, so the length (16 bars of 4/4, 32 s) is
    sample exact; notes ringing past the end are wrapped to the start.
    """
    beat = 60.0 / bpm
    total = bars * 4 * beat
    n = samples(total)
    left, right = np.zeros(n), np.zeros(n)

    def put(sig, at, gain, pan):
        place(left, sig, at, gain * (1 - pan) ** 0.5, wrap=True)
        place(right, sig, at, gain * (1 + pan) ** 0.5, wrap=True)

    # C  G  Am  F  |  C  G  F  G  ... (roots as MIDI numbers, triads in semitones)
    prog = [(48, (0, 4, 7)), (43, (0, 4, 7)), (45, (0, 3, 7)), (41, (0, 4, 7)),
            (48, (0, 4, 7)), (43, (0, 4, 7)), (41, (0, 4, 7)), (43, (0, 4, 7))]
    # Melody per bar: (beat offset, length in beats, MIDI note); two 8-bar phrases.
    phrase_a = [
        [(0, 1, 76), (1, 1, 79), (2, 1.5, 81), (3.5, 0.5, 79)],
        [(0, 1, 79), (1, 1, 74), (2, 2, 74)],
        [(0, 1, 72), (1, 1, 76), (2, 1, 79), (3, 1, 76)],
        [(0, 1.5, 77), (1.5, 0.5, 76), (2, 2, 72)],
        [(0, 1, 76), (1, 1, 79), (2, 1.5, 84), (3.5, 0.5, 81)],
        [(0, 1, 79), (1, 1, 83), (2, 2, 79)],
        [(0, 1, 81), (1, 0.5, 79), (1.5, 0.5, 77), (2, 1, 76), (3, 1, 74)],
        [(0, 3, 74), (3, 1, 71)],
    ]
    phrase_b = [
        [(0, 0.5, 72), (0.5, 0.5, 74), (1, 1, 76), (2, 1, 79), (3, 1, 76)],
        [(0, 1, 74), (1, 1, 71), (2, 2, 74)],
        [(0, 0.5, 72), (0.5, 0.5, 74), (1, 1, 76), (2, 1, 81), (3, 1, 79)],
        [(0, 1, 77), (1, 1, 81), (2, 2, 77)],
        [(0, 1, 79), (1, 1, 76), (2, 1, 72), (3, 1, 76)],
        [(0, 1, 74), (1, 1, 79), (2, 2, 83)],
        [(0, 1, 81), (1, 1, 77), (2, 1, 76), (3, 1, 74)],
        [(0, 2, 72), (2, 1, 71), (3, 1, 74)],
    ]
    melody = phrase_a + phrase_b
    shaker_noise = filt(white(samples(0.06), rng), highpass(6000))
    shaker = shaker_noise / (np.max(np.abs(shaker_noise)) + 1e-9) * env_perc(samples(0.06), 0.003, 0.015)
    snare_n = filt(white(samples(0.15), rng), bandpass(1200, 6000))
    snare = snare_n / (np.max(np.abs(snare_n)) + 1e-9) * env_perc(samples(0.15), 0.002, 0.04)
    kick = _kick(samples(0.3))

    for bar in range(bars):
        t0 = bar * 4 * beat
        root, triad = prog[bar % len(prog)]
        # Bass: root on 1 and 3, fifth on the "and" of 2 and 4.
        for b, off in ((0, 0), (1.5, 7), (2, 0), (3.5, 7)):
            put(_pluck(note_freq(root + off), beat * 1.2, 0.35), t0 + b * beat, 0.55, 0.0)
        # Chord plucks on the off-beats (ukulele-like strum).
        for b in (0.5, 1.5, 2.5, 3.5):
            for k, iv in enumerate(triad):
                put(_pluck(note_freq(root + 12 + iv), beat * 0.8, 0.5), t0 + b * beat + 0.012 * k, 0.16, -0.35)
        # Melody: glockenspiel-like bell doubled by a soft pluck.
        for off, length, m in melody[bar]:
            f = note_freq(m)
            put(_bell(f, max(0.6, length * beat * 1.5), 0.4), t0 + off * beat, 0.42, 0.3)
            put(_pluck(f, length * beat, 0.3), t0 + off * beat, 0.18, 0.3)
        # Drums: kick on 1 and 3, soft snare on 2 and 4, shaker on eighths.
        for b in (0, 2):
            put(kick, t0 + b * beat, 0.5, 0.0)
        for b in (1, 3):
            put(snare, t0 + b * beat, 0.16, 0.1)
        for e in range(8):
            put(shaker, t0 + e * 0.5 * beat, 0.09 if e % 2 else 0.05, -0.2)

    return np.stack([left, right], axis=1)
