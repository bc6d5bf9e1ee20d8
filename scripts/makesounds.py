#!/usr/bin/env python3
"""Makes the viewer's three alarm sounds (16-bit mono PCM, 22050 Hz, each
under a second) into data/sounds/, or into the folder given as argument.

The output is deterministic: running it again gives the same bytes, so the
committed files can be checked against it."""
import math
import os
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume, decay=0.0, overtone=0.0, edge=0.006):
    """A sine with an optional octave overtone, an exponential decay and
    short fades at both ends so it starts and stops without a click."""
    n = int(RATE * seconds)
    ramp = max(1, int(RATE * edge))
    out = []
    for i in range(n):
        t = i / RATE
        v = math.sin(2 * math.pi * freq * t) + overtone * math.sin(4 * math.pi * freq * t)
        v /= 1 + overtone
        env = math.exp(-decay * t) if decay else 1.0
        env *= min(1.0, i / ramp, (n - 1 - i) / ramp)
        out.append(volume * env * v)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def sounds():
    return {
        # a server asks for attention: a falling two-tone chime
        "soundrequests.wav": tone(988, 0.28, 0.55, decay=6, overtone=0.3)
        + tone(740, 0.45, 0.55, decay=5, overtone=0.3),
        # error messages pending: a soft double beep
        "soundyellowalert.wav": tone(660, 0.12, 0.35) + silence(0.09) + tone(660, 0.12, 0.35),
        # connection lost: an urgent triple beep
        "soundredalert.wav": tone(1046, 0.1, 0.7, overtone=0.5)
        + silence(0.06)
        + tone(1046, 0.1, 0.7, overtone=0.5)
        + silence(0.06)
        + tone(1046, 0.1, 0.7, overtone=0.5),
    }


def write(path, samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "data", "sounds")
    os.makedirs(folder, exist_ok=True)
    for name, samples in sounds().items():
        assert len(samples) < RATE, name + " must stay under a second"
        write(os.path.join(folder, name), samples)
        print(f"{name}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
