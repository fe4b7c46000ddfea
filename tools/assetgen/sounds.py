"""Placeholder sounds: sox makes tones, noises and music, espeak-ng speaks the ceremony, lame encodes.

Every sox call runs in repeatable mode (-R) without dither, so the same manifest gives the same bytes.
"""

import os
import subprocess
import tempfile

RATE = 22050
VOICES = {  # espeak-ng voice, pitch, words per minute
    "priest": ("en-gb+m3", 32, 150),
    "groom": ("en-us+m1", 48, 160),
    "bride": ("en-us+f3", 72, 165),
}
NOTES = ["C4", "E4", "G4", "C5", "A3", "C4", "E4", "A4", "F3", "A3", "C4", "F4", "G3", "B3", "D4", "G4"]


def run(cmd):
    done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        raise RuntimeError(f"{cmd[0]} failed: {done.stderr.decode(errors='replace').strip()}")
    return done.stdout


def sox(out, *effects, src=None, channels=1, rate=RATE):
    inp = src if src else ["-r", str(rate), "-c", str(channels), "-n"]
    run(["sox", "-R", "-D", *inp, "-r", str(RATE), "-c", "1", "-b", "16", out, *map(str, effects)])


def encode(wav, out, bitrate=32):
    run(["lame", "--silent", "--noreplaygain", "-q", "5", "-b", str(bitrate), "-m", "m", wav, out])


def make(asset, out, tmp, ceremony):
    seconds = float(asset.fields[0])
    kind = asset.fields[1]
    wav = os.path.join(tmp, "out.wav")
    if kind == "speech":
        speech(asset.name, seconds, wav, tmp, ceremony)
    else:
        EFFECTS[kind](asset, seconds, wav, tmp)
    encode(wav, out, 48 if kind == "music" else 32)


def _tone(a, d, wav, tmp):
    f = a.opts.get("freq", "880")
    sox(wav, "synth", d, "sine", f, "fade", "q", 0.004, d, d * 0.8, "vol", 0.7)


def _noise(a, d, wav, tmp):
    colour = a.opts.get("colour", "white") + "noise"
    fx = ["synth", d, colour, "vol", 0.35]
    if "hum" in a.opts:
        fx += ["synth", d, "sine", "mix", a.opts["hum"]]
    sox(wav, *fx, "fade", "q", 0.05, d, 0.05)


def _buzz(a, d, wav, tmp):
    sox(wav, "synth", d, "square", a.opts.get("freq", "110"), "lowpass", 2500, "vol", 0.3, "fade", "q", 0.03, d, 0.03)


def _rub(a, d, wav, tmp):
    speed = 6 + 3 * a.member
    sox(wav, "synth", d, "pinknoise", "bandpass", 700 + 300 * a.member, 500, "tremolo", speed, 90,
        "vol", 0.5, "fade", "h", 0.05, d, 0.1)


def _snip(a, d, wav, tmp):
    sox(wav, "synth", 0.04, "whitenoise", "highpass", 2500, "pad", 0, d / 2 - 0.04, "repeat", 1,
        "fade", "q", 0.002, d, 0.01, "vol", 0.6)


def _swish(a, d, wav, tmp):
    sox(wav, "synth", d, "pinknoise", "highpass", 1200, "fade", "h", d / 2, d, d / 2, "vol", 0.6)


def _sizzle(a, d, wav, tmp):
    sox(wav, "synth", d, "whitenoise", "highpass", 4000, "tremolo", 23, 50, "vol", 0.3, "fade", "q", 0.05, d, 0.2)


def _pop(a, d, wav, tmp):
    f = float(a.opts.get("freq", "600"))
    sox(wav, "synth", d, "sine", f"{f:g}-{f / 5:g}", "fade", "q", 0.002, d, d * 0.9, "vol", 0.8)


def _sparkle(a, d, wav, tmp):
    lo = 1500 + 250 * a.member
    sox(wav, "synth", d, "sine", f"{lo}-{lo * 2}", "tremolo", 18 + 2 * a.member, 90, "fade", "q", 0.01, d, d * 0.6,
        "vol", 0.5)


def _chime(a, d, wav, tmp):
    sox(wav, "synth", d, "pluck", "C5", "pluck", "E5", "pluck", "G5", "delay", 0, 0.15, 0.3, "remix", "-",
        "fade", 0, d, 0.4, "rate", RATE, channels=3, rate=44100)


def _cheer(a, d, wav, tmp):
    sox(wav, "synth", d, "pinknoise", "bandpass", 1400, 1200, "tremolo", 7, 60, "vol", 0.6,
        "fade", "h", 0.2, d, 0.8)


def _music(a, d, wav, tmp):
    # A four-chord loop: each note is a plucked chord tone; chords change every two seconds.
    step = d / len(NOTES)
    parts = []
    for i, note in enumerate(NOTES):
        chord = NOTES[(i // 4) * 4:(i // 4) * 4 + 3]
        part = os.path.join(tmp, f"n{i:02d}.wav")
        sox(part, "synth", step, "pluck", note, "pluck", chord[0], "pluck", chord[2] if i % 2 else chord[1],
            "remix", "-", "vol", 0.6, "rate", RATE, channels=3, rate=44100)
        parts.append(part)
    run(["sox", "-R", "-D", *parts, wav])


def speech(name, seconds, wav, tmp, ceremony):
    line = ceremony.get(name)
    if line is None:
        raise RuntimeError(f"{name}: no spoken line in ceremony.txt")
    voices = ["bride", "groom"] if line.voice == "couple" else [line.voice]
    takes = []
    for v in voices:
        take = os.path.join(tmp, f"{v}.wav")
        _speak(line.text, v, seconds, take, tmp)
        takes.append(take)
    if len(takes) == 1:
        os.replace(takes[0], wav)
    else:
        run(["sox", "-R", "-D", "-m", *takes, wav])


def _speak(text, voice, seconds, out, tmp):
    name, pitch, wpm = VOICES[voice]
    raw = os.path.join(tmp, "raw.wav")
    run(["espeak-ng", "-v", name, "-p", str(pitch), "-s", str(wpm), "-w", raw, text])
    length = float(run(["soxi", "-D", raw]).decode().strip())
    # Fit the recording into its slot: the scene's lip-sync and waits assume these durations.
    tempo = min(2.5, max(0.6, length / max(seconds - 0.1, 0.2)))
    sox(out, "tempo", "-s", f"{tempo:.4f}", "pad", 0, seconds, "trim", 0, seconds, "fade", "q", 0, seconds, 0.05,
        src=[raw])


EFFECTS = {"tone": _tone, "noise": _noise, "buzz": _buzz, "rub": _rub, "snip": _snip, "swish": _swish,
           "sizzle": _sizzle, "pop": _pop, "sparkle": _sparkle, "chime": _chime, "cheer": _cheer, "music": _music}


def make_in_tempdir(asset, out, ceremony):
    with tempfile.TemporaryDirectory(prefix="velsnd") as tmp:
        make(asset, out, tmp, ceremony)
