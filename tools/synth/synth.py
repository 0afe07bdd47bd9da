#!/usr/bin/env python3
"""Renders the game's sounds and its music loop into content/audio/*.wav.

Standard library only, and Debian's oggenc (vorbis-tools) for the music. Every sound comes from a
fixed seed, so running the tool again writes identical bytes. Output: mono, 22.05 kHz, 16-bit PCM;
the music loop, which is long, compressed as Ogg Vorbis (music.ogg), so that the browser build's
first download stays small (SDL2_mixer's own decoder plays it on every build).

    tools/synth/synth.py [output-dir]      (default: content/audio next to this tool)
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2.0 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def env_ad(n, attack, decay_rate):
    """Attack in seconds, then exponential decay with the given rate (1/s)."""
    a = max(1, int(attack * RATE))
    return [(i / a) if i < a else math.exp(-(i - a) / RATE * decay_rate) for i in range(n)]


def tone(freq, seconds, attack=0.002, decay=8.0, shape="sine", sweep=0.0):
    n = int(seconds * RATE)
    env = env_ad(n, attack, decay)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq * (1.0 + sweep * i / n)
        phase += TAU * f / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "tri":
            s = 2.0 / math.pi * math.asin(math.sin(phase))
        else:  # soft square: a few odd harmonics
            s = math.sin(phase) + math.sin(3 * phase) / 3 + math.sin(5 * phase) / 5
        out.append(s * env[i])
    return out


def noise(seconds, rng, attack=0.001, decay=20.0, lowpass=0.5):
    n = int(seconds * RATE)
    env = env_ad(n, attack, decay)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        out.append(y * env[i])
    return out


def mix(*parts, length=None):
    n = length or max(len(p) for _, p in parts)
    out = [0.0] * n
    for offset, p in parts:
        start = int(offset * RATE)
        for i, s in enumerate(p):
            if 0 <= start + i < n:
                out[start + i] += s
    return out


def gain(samples, g):
    return [s * g for s in samples]


def normalise(samples, peak):
    top = max(1e-9, max(abs(s) for s in samples))
    return [s * peak / top for s in samples]


def write(directory, name, samples):
    path = os.path.join(directory, name)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)
    return len(frames) + 44


# Quality 3 of oggenc (about 24 kbit/s for this mono 22 kHz loop); a fixed stream serial number
# and no comments, so the bytes repeat.
OGG_QUALITY = "3"


def write_ogg(directory, name, samples):
    oggenc = shutil.which("oggenc")
    if not oggenc:
        sys.exit("synth: oggenc not found (Debian package vorbis-tools; scripts/install-deps installs it)")
    with tempfile.TemporaryDirectory() as scratch:
        write(scratch, "music.wav", samples)
        path = os.path.join(directory, name)
        subprocess.run([oggenc, "-Q", "--serial", "1", "--discard-comments", "-q", OGG_QUALITY, "-o", path,
                        os.path.join(scratch, "music.wav")], check=True)
    return os.path.getsize(path)


def pluck(freq, seconds, rng, decay=0.996):
    """Karplus-Strong string: a noise burst through a damped delay line."""
    period = max(2, int(RATE / freq))
    line = [rng.uniform(-1.0, 1.0) for _ in range(period)]
    out = []
    for i in range(int(seconds * RATE)):
        a = line[i % period]
        b = line[(i + 1) % period]
        line[i % period] = decay * 0.5 * (a + b)
        out.append(a)
    return out


def music(rng):
    """A calm 32-second loop at 75 bpm: soft pad chords and a plucked melody. The loop is seamless
    because the tail of every note that rings past the end is folded back onto the start."""
    bpm = 75.0
    beat = 60.0 / bpm
    bars = 10  # 4 beats each: 32 s
    total = int(bars * 4 * beat * RATE)
    out = [0.0] * total
    # C major - A minor - F major - G major, two bars each, the last two bars back on F and G.
    chords = [[261.6, 329.6, 392.0], [220.0, 261.6, 329.6], [174.6, 220.0, 261.6], [196.0, 246.9, 293.7],
              [261.6, 329.6, 392.0], [220.0, 261.6, 329.6], [174.6, 220.0, 261.6], [196.0, 246.9, 293.7],
              [174.6, 220.0, 261.6], [196.0, 246.9, 293.7]]
    scale = [523.3, 587.3, 659.3, 784.0, 880.0]
    for bar, chord in enumerate(chords):
        start = int(bar * 4 * beat * RATE)
        length = int(4 * beat * RATE)
        for f in chord + [chord[0] / 2]:
            for detune in (0.997, 1.003):
                phase = rng.uniform(0, TAU)
                for i in range(int(length * 1.5)):
                    t = i / length
                    env = min(1.0, t * 3.0) * (1.0 if t < 1.0 else max(0.0, 1.0 - (t - 1.0) * 2.0))
                    s = math.sin(phase + TAU * f * detune * i / RATE) * env * 0.035
                    out[(start + i) % total] += s
        for step in range(8):
            if rng.random() < 0.35:
                continue
            f = rng.choice(scale)
            note = pluck(f, 1.6, rng)
            at = start + int(step * beat / 2 * RATE)
            for i, s in enumerate(note):
                out[(at + i) % total] += s * 0.16 * math.exp(-i / RATE * 2.5)
    return normalise(out, 0.5)


def render(directory):
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(20261224)
    sounds = {}
    sounds["grab.wav"] = normalise(mix((0, tone(1800, 0.05, decay=90)), (0, noise(0.02, rng, decay=200, lowpass=0.9))), 0.5)
    sounds["ratchet.wav"] = normalise(mix((0, noise(0.035, rng, decay=140, lowpass=0.8)),
                                          (0, tone(2400, 0.03, decay=160, shape="square"))), 0.55)
    sounds["bolt_pop.wav"] = normalise(mix((0, tone(420, 0.16, decay=22, sweep=1.8)),
                                           (0, noise(0.04, rng, decay=90, lowpass=0.6))), 0.7)
    for name, freq, length, level in (("impact_light.wav", 320, 0.15, 0.35), ("impact_medium.wav", 180, 0.25, 0.6),
                                      ("impact_heavy.wav", 90, 0.45, 0.85)):
        body = mix((0, tone(freq, length, decay=14, shape="tri", sweep=-0.3)),
                   (0, noise(length, rng, decay=18, lowpass=0.25)))
        sounds[name] = normalise(body, level)
    whoosh = noise(0.55, rng, attack=0.3, decay=10, lowpass=0.12)
    sounds["bomb_hop.wav"] = normalise(whoosh, 0.45)
    blast = mix((0, noise(1.2, rng, attack=0.002, decay=4.5, lowpass=0.08)),
                (0, tone(60, 0.9, decay=5, sweep=-0.5)), (0, noise(0.1, rng, decay=30, lowpass=0.7)))
    sounds["bomb_blast.wav"] = normalise(blast, 0.9)
    sounds["ui_click.wav"] = normalise(mix((0, tone(1200, 0.04, decay=120, shape="tri")),
                                           (0, tone(2400, 0.02, decay=200))), 0.45)
    jingle = mix(*[(i * 0.11, gain(tone(f, 0.7, decay=5, shape="tri"), 0.6)) for i, f in
                   enumerate((523.3, 659.3, 784.0, 1046.5))],
                 (0.44, gain(tone(1318.5, 0.9, decay=4), 0.5)), length=int(1.4 * RATE))
    sounds["win.wav"] = normalise(jingle, 0.7)
    sting = mix((0, tone(392.0, 0.5, decay=4, shape="tri")), (0.22, tone(370.0, 0.5, decay=4, shape="tri")),
                (0.44, tone(311.1, 0.9, decay=3, shape="tri", sweep=-0.05)), length=int(1.3 * RATE))
    sounds["lose.wav"] = normalise(sting, 0.6)
    sounds["coin.wav"] = normalise(mix((0, tone(1975.5, 0.08, decay=40)), (0.04, tone(2637.0, 0.12, decay=30))), 0.4)
    sounds["music.ogg"] = music(rng)
    # Later sounds draw from their own generator, so the ones above stay as they were.
    shop_rng = random.Random(20270101)
    # A purchase: a bright two-note chime over a short coin shimmer.
    sounds["purchase.wav"] = normalise(mix((0, tone(1318.5, 0.25, decay=14, shape="tri")),
                                           (0.07, tone(1975.5, 0.35, decay=11, shape="tri")),
                                           (0, noise(0.06, shop_rng, decay=60, lowpass=0.9))), 0.55)
    total = 0
    for name in sorted(sounds):
        writer = write_ogg if name.endswith(".ogg") else write
        total += writer(directory, name, sounds[name])
    return total


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "audio")
    print("synth: wrote %d bytes to %s" % (render(target), os.path.normpath(target)))
