"""The voice each language speaks with, and how a sentence becomes a WAV file.

Festival where Debian has a voice for the language, espeak-ng for the others. Both run with
fixed settings only and write no time stamps, so the same sentence always gives the same
samples. A language without an entry here speaks with espeak-ng's voice of its code.
"""
import subprocess

# "speed" slows Festival's HTS voices (its engine's rate, < 1 is slower); "stretch" lengthens
# the diphone voices' durations; "pitch" shifts the result by cents with sox. Festival's
# older voices read Latin-1, the newer ones UTF-8.
VOICES = {
    "en": {"festival": "voice_cmu_us_slt_arctic_hts", "speed": 0.87, "pitch": 100, "lowpass": 9000},
    "it": {"festival": "voice_lp_diphone", "stretch": 1.12, "encoding": "latin-1", "lowpass": 7000},
    "ca": {"festival": "voice_upc_ca_ona_hts", "speed": 0.9, "lowpass": 7000},
}
ESPEAK = {"pitch": 62, "speed": 145}
ESPEAK_VOICE = {"en": "en-us"}


def voice(code):
    v = VOICES.get(code)
    if v is not None:
        return dict(v)
    return {"espeak": ESPEAK_VOICE.get(code, code) + "+f3", **ESPEAK, "lowpass": 6500}


def festival_eval(v):
    """The Scheme that selects and tunes a Festival voice before text2wave speaks."""
    parts = [f"({v['festival']})"]
    if "speed" in v:
        parts.append(f"(set! hts_engine_params (append hts_engine_params (list '(\"-r\" {v['speed']}))))")
    if "stretch" in v:
        parts.append(f"(Parameter.set 'Duration_Stretch {v['stretch']})")
    return "(begin " + " ".join(parts) + ")"


def speak(v, words, text_file, wav):
    """Writes the words as spoken by the voice into wav (at the voice's own rate)."""
    if "festival" in v:
        text_file.write_bytes(words.encode(v.get("encoding", "utf-8")) + b"\n")
        cmd = ["text2wave", "-eval", festival_eval(v), str(text_file), "-o", str(wav)]
    else:
        cmd = ["espeak-ng", "-v", v["espeak"], "-p", str(v["pitch"]), "-s", str(v["speed"]), "-w", str(wav), words]
    subprocess.run(cmd, check=True, capture_output=True)


def soften(v, rate):
    """sox effects after the voice: no dither (-D) and repeatable, so builds are identical."""
    fx = ["highpass", "100", "lowpass", str(v["lowpass"])]
    if v.get("pitch"):
        fx += ["pitch", str(v["pitch"])]
    fx += ["pad", "0.02", "0.3", "reverb", "18", "50", "25"]
    return ["-D", "-R"], ["-r", str(rate)], fx
