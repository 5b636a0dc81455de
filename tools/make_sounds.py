#!/usr/bin/env python3
"""Synthesises the game's three sound cues into assets/Resources/.

    python3 tools/make_sounds.py [output-folder]

UIClick.wav: a short soft tick for buttons.
Coin.wav:    a bright two-note chime for a gem pickup (played at pitch 1.5).
Jump.wav:    a round, low pop for a landing (played at pitch 1.1).

Only the standard library is used, and the noise is seeded, so running the
tool again gives the same files byte for byte.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 48000  # the mixer's rate: the game reads these without converting


def envelope(t, attack, decay):
    """A fast linear attack, then an exponential fall with time constant `decay`."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def ui_click():
    rng = random.Random(11)
    n = int(RATE * 0.045)
    out = []
    low = 0.0
    for i in range(n):
        t = i / RATE
        # A little filtered noise gives the tick its edge, the sine its body.
        low += 0.35 * (rng.uniform(-1, 1) - low)
        tone = math.sin(2 * math.pi * 1650 * t) * 0.7 + math.sin(2 * math.pi * 3300 * t) * 0.15
        out.append((tone + low * 0.5) * envelope(t, 0.0008, 0.009))
    return out


def coin():
    n = int(RATE * 0.42)
    out = []
    split = 0.075  # the second, higher note starts here
    for i in range(n):
        t = i / RATE
        if t < split:
            f, start, amp = 660.0, 0.0, 0.8  # E5
        else:
            f, start, amp = 880.0, split, 1.0  # A5, a fourth up
        lt = t - start
        phase = 2 * math.pi * f * lt
        # A sine with a soft third harmonic: bell-like, not buzzy.
        s = math.sin(phase) + 0.25 * math.sin(3 * phase) + 0.1 * math.sin(5 * phase)
        env = envelope(lt, 0.002, 0.05 if t < split else 0.11)
        out.append(s * env * amp)
    return out


def jump():
    rng = random.Random(29)
    n = int(RATE * 0.16)
    out = []
    phase = 0.0
    low = 0.0
    for i in range(n):
        t = i / RATE
        # A quick downward sweep reads as something landing softly.
        f = 120 + 260 * math.exp(-t / 0.03)
        phase += 2 * math.pi * f / RATE
        low += 0.08 * (rng.uniform(-1, 1) - low)
        s = math.sin(phase) + low * 0.6 * math.exp(-t / 0.015)
        out.append(s * envelope(t, 0.002, 0.045))
    return out


def write_wav(path, samples, peak=0.85):
    top = max(abs(s) for s in samples) or 1.0
    # Fade the last millisecond so the clip never ends on a click.
    fade = int(RATE * 0.001)
    frames = bytearray()
    for i, s in enumerate(samples):
        g = min(1.0, (len(samples) - 1 - i) / fade) if fade else 1.0
        v = int(round(s / top * peak * g * 32767))
        frames += struct.pack("<h", max(-32768, min(32767, v)))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Resources")
    os.makedirs(folder, exist_ok=True)
    for name, fn in (("UIClick", ui_click), ("Coin", coin), ("Jump", jump)):
        path = os.path.join(folder, name + ".wav")
        write_wav(path, fn())
        print(os.path.relpath(path))


if __name__ == "__main__":
    main()
