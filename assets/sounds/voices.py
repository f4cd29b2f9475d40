"""The voice each language speaks with, and how a sentence becomes a WAV file.

Festival where Debian has a voice for the language, espeak-ng for the others. Both run with
fixed settings only and write no time stamps, so the same sentence always gives the same
samples. A language without an entry here speaks with espeak-ng's voice of its code.
"""
import pathlib
import subprocess

# "speed" slows Festival's HTS voices (its engine's rate, < 1 is slower); "stretch" lengthens
# the diphone voices' durations; "pitch" shifts the result by cents with sox (espeak-ng's own
# "base_pitch", 0-99, and "rate", words a minute, are its -p and -s). "encoding" is what
# the voice's text front end reads: given UTF-8, a Latin-1 voice spells out every accented word
# letter by letter ("sabó" becomes "#s #a #b ..."); tests/assets/voices_test.py checks each line.
VOICES = {
    "en": {"festival": "voice_cmu_us_slt_arctic_hts", "speed": 0.8, "pitch": 100, "lowpass": 9000},
    "it": {"festival": "voice_lp_diphone", "stretch": 1.12, "encoding": "latin-1", "lowpass": 7000},
    "ca": {"festival": "voice_upc_ca_ona_hts", "speed": 0.9, "encoding": "latin-1", "lowpass": 7000},
}
# espeak-ng's voices buzz: their share of energy between 4 and 8 kHz is 15 dB above Festival's.
# A treble cut above 3.5 kHz takes most of it away and leaves speech's band (1-4 kHz) alone; the
# "f2" variant at this pitch speaks at the Festival voices' pitch (about 190 Hz), 10 % slower
# than espeak-ng's default (docs/ASSETS.md has the figures).
ESPEAK = {"base_pitch": 42, "rate": 130, "lowpass": 6500, "treble": [-8, 3500]}
ESPEAK_VARIANT = "+f2"
# espeak-ng's name of a language where it differs from the table's code; a region is written
# with a hyphen ("pt_BR" is "pt-br"), and plain "pt" is European Portuguese.
ESPEAK_VOICE = {"en": "en-us"}


def voice(code):
    v = VOICES.get(code)
    if v is not None:
        return dict(v)
    name = ESPEAK_VOICE.get(code, code.replace("_", "-").lower())
    return {"espeak": name + ESPEAK_VARIANT, **ESPEAK}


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


def festival_text(v, words):
    """A line as the voice reads it: in its encoding, ending in a newline."""
    return words.encode(v.get("encoding", "utf-8")) + b"\n"


# The words Festival makes of each line's text (its Word relation), read the way the lines are
# spoken (tts_file with the same text files) but without synthesis; one line of output each.
FESTIVAL_WORDS = """
(define (line_words utt)
  (Token_POS utt)
  (Token utt)
  (mapcar (lambda (w) (format t "%s\\t" (item.name w))) (utt.relation.items utt 'Word))
  utt)
(set! tts_hooks (list line_words))
(define (words_of textfile)
  (tts_file textfile (tts_find_text_mode textfile auto-text-mode-alist))
  (format t "\\n"))
"""


def festival_words(v, lines, tmp):
    """The Word relation of each line of [words] with one Festival voice: a list of names a line."""
    calls = []
    for i, words in enumerate(lines):
        text = tmp / f"words{i}.txt"
        text.write_bytes(festival_text(v, words))
        calls.append(f'(words_of "{text}")')
    script = tmp / "words.scm"
    script.write_text(festival_eval(v) + FESTIVAL_WORDS + "\n".join(calls) + "\n")
    out = subprocess.run(["festival", "-b", str(script)], check=True, capture_output=True).stdout
    rows = out.decode(v.get("encoding", "utf-8"), errors="replace").split("\n")[:len(lines)]
    rows += [""] * (len(lines) - len(rows))  # a line Festival said nothing of has no words
    return [[w for w in row.split("\t") if w] for row in rows]


def speak_festival(v, lines, tmp):
    """Speaks [(words, wav path)] with one Festival voice in one process; tmp is a scratch folder."""
    calls = []
    for i, (words, wav) in enumerate(lines):
        text = tmp / f"line{i}.txt"
        text.write_bytes(festival_text(v, words))
        calls.append(f'(speak_line "{text}" "{wav}")')
    script = tmp / "lines.scm"
    script.write_text(FESTIVAL_LINES + festival_eval(v) + "\n" + "\n".join(calls) + "\n")
    subprocess.run(["festival", "-b", str(script)], check=True, capture_output=True)
    for _, wav in lines:
        if not pathlib.Path(wav).is_file():
            raise RuntimeError(f"Festival wrote no {wav}")


def speak_espeak(v, words, wav):
    """Writes the words as spoken by espeak-ng into wav (at its own rate)."""
    cmd = ["espeak-ng", "-v", v["espeak"], "-p", str(v["base_pitch"]), "-s", str(v["rate"]), "-w", str(wav), words]
    subprocess.run(cmd, check=True, capture_output=True)


def soften(v, rate):
    """sox effects after the voice: no dither (-D) and repeatable, so builds are identical."""
    # Some voices come within a few samples of full scale: room for the filters, levelled later.
    fx = ["gain", "-6", "highpass", "100", "lowpass", str(v["lowpass"])]
    if v.get("treble"):
        fx += ["treble", str(v["treble"][0]), str(v["treble"][1])]
    if v.get("pitch"):
        fx += ["pitch", str(v["pitch"])]
    fx += ["pad", "0.02", "0.3", "reverb", "18", "50", "25"]
    return ["-D", "-R"], ["-r", str(rate)], fx
