#!/usr/bin/env python3
"""Checks what reached the sound device: 32-bit float mono samples at 48 kHz.

  check_tones.py RAW BURSTS

The closing animation beeps once per glyph: five tones of 0.05 ticks
(4000, 1000, 200, 6000 and 15000 Hz), 659 samples in all, then a pause of
one to three ticks. There must be BURSTS such bursts, each of exactly that
length (plus the fade-out) and with its tones in order.
"""
import array
import sys

RATE = 48000
TONES = (4000, 1000, 200, 6000, 15000)
COUNTS = (132, 132, 131, 132, 132)  # 0.05 ticks each, rounded so they add up
FADE = 32


def sign_changes(samples):
    changes, last = 0, 0
    for x in samples:
        sign = (x > 0) - (x < 0)
        if sign and last and sign != last:
            changes += 1
        last = sign or last
    return changes


def main():
    samples = array.array("f")
    samples.frombytes(open(sys.argv[1], "rb").read())
    expected = int(sys.argv[2])
    bursts, i, n = [], 0, len(samples)
    while i < n:
        if samples[i] == 0:
            i += 1
            continue
        last = j = i
        while j < n and j - last < 200:  # a burst ends after 200 silent samples
            if samples[j] != 0:
                last = j
            j += 1
        bursts.append((i, last + 1))
        i = last + 1
    failures = []
    if len(bursts) != expected:
        failures.append(f"{len(bursts)} bursts, not {expected}")
    for k, (start, end) in enumerate(bursts):
        if not sum(COUNTS) <= end - start <= sum(COUNTS) + FADE:
            failures.append(f"burst {k + 1}: {end - start} samples")
            continue
        at = start
        for f, count in zip(TONES, COUNTS):
            heard = sign_changes(samples[at:at + count])
            if abs(heard - 2 * f * count / RATE) > 3:
                failures.append(f"burst {k + 1}: the {f} Hz tone has {heard} sign changes")
            at += count
    loudest = max(map(abs, samples), default=0)
    if not 0.1 < loudest <= 0.3:
        failures.append(f"loudest sample {loudest}")
    for f in failures[:20]:
        print(f)
    sys.exit(1 if failures else 0)


main()
