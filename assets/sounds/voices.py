"""The voice each language speaks with, and how a sentence becomes a WAV file.

Festival where Debian has a voice for the language, espeak-ng for the others. Both run with
fixed settings only and write no time stamps, so the same sentence always gives the same
samples. A language without an entry here speaks with espeak-ng's voice of its code.
"""
import pathlib
import subprocess

# "speed" slows Festival's HTS voices (its engine's rate, < 1 is slower); "stretch" lengthens
# the diphone voices' durations; "pitch" shifts the result by cents with sox. Festival's
# older voices read Latin-1, the newer ones UTF-8.
VOICES = {
    "en": {"festival": "voice_cmu_us_slt_arctic_hts", "speed": 0.8, "pitch": 100, "lowpass": 9000},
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
    """The Scheme that selects and tunes a Festival voice before it speaks."""
    parts = [f"({v['festival']})"]
    if "speed" in v:
        parts.append(f"(set! hts_engine_params (append hts_engine_params (list '(\"-r\" {v['speed']}))))")
    if "stretch" in v:
        parts.append(f"(Parameter.set 'Duration_Stretch {v['stretch']})")
    return "(begin " + " ".join(parts) + ")"


# Festival's text-to-wave done once a line inside one Festival process, so that a voice loads
# once for all its lines (loading takes longer than speaking a line). Each line is read and
# written exactly as the text2wave tool does it, so the samples are the same.
FESTIVAL_LINES = """
(defvar line_fp nil)
(defvar line_samples 0)
(defvar line_utt nil)
(define (line_save_wave utt)
  (if (eq? line_samples 0)
      (wave.save.header line_fp (utt.wave utt) 'riff nil (list (list "numsamples" 0))))
  (set! line_samples (+ line_samples (get_param 'num_samples (wave.info (utt.wave utt)) 0)))
  (wave.save.data.fp (utt.wave utt) line_fp 'riff nil)
  (set! line_utt utt))
(set! tts_hooks (list utt.synth line_save_wave))
(define (speak_line textfile outfile)
  (set! line_samples 0)
  (set! line_fp (fopen outfile "wb"))
  (tts_file textfile (tts_find_text_mode textfile auto-text-mode-alist))
  (fseek line_fp 0 0)
  (wave.save.header line_fp (utt.wave line_utt) 'riff nil (list (list "numsamples" line_samples)))
  (fclose line_fp))
"""


def speak_festival(v, lines, tmp):
    """Speaks [(words, wav path)] with one Festival voice in one process; tmp is a scratch folder."""
    calls = []
    for i, (words, wav) in enumerate(lines):
        text = tmp / f"line{i}.txt"
        text.write_bytes(words.encode(v.get("encoding", "utf-8")) + b"\n")
        calls.append(f'(speak_line "{text}" "{wav}")')
    script = tmp / "lines.scm"
    script.write_text(FESTIVAL_LINES + festival_eval(v) + "\n" + "\n".join(calls) + "\n")
    subprocess.run(["festival", "-b", str(script)], check=True, capture_output=True)
    for _, wav in lines:
        if not pathlib.Path(wav).is_file():
            raise RuntimeError(f"Festival wrote no {wav}")


def speak_espeak(v, words, wav):
    """Writes the words as spoken by espeak-ng into wav (at its own rate)."""
    cmd = ["espeak-ng", "-v", v["espeak"], "-p", str(v["pitch"]), "-s", str(v["speed"]), "-w", str(wav), words]
    subprocess.run(cmd, check=True, capture_output=True)


def soften(v, rate):
    """sox effects after the voice: no dither (-D) and repeatable, so builds are identical."""
    fx = ["highpass", "100", "lowpass", str(v["lowpass"])]
    if v.get("pitch"):
        fx += ["pitch", str(v["pitch"])]
    fx += ["pad", "0.02", "0.3", "reverb", "18", "50", "25"]
    return ["-D", "-R"], ["-r", str(rate)], fx
