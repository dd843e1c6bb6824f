#!/usr/bin/env python3
"""Figures of a recording of the sink's monitor (44.1 kHz, 16-bit stereo).

usage: recording_figures.py RECORDING loud SECONDS
         exit 0 once at least SECONDS of full-scale sound are in it
       recording_figures.py RECORDING tones FREQ:SECONDS ...
         the sine tones, in this order, each heard for at least SECONDS;
         prints how long each sounded, when it began and the silence
         between them
       recording_figures.py RECORDING onset MS
         prints how long after MS into the recording the first sound came
"""
import array
import sys

RATE = 44100
BLOCK = RATE // 50  # 20 ms


def left(path):
    data = open(path, "rb").read()
    return array.array("h", data[:len(data) // 4 * 4])[0::2]


def blocks(samples):
    """(peak, frequency) of each 20 ms block; the peak is the least of its
    quarters', so that a block only partly sounding (where sound was lost)
    does not pass for a lower tone."""
    out = []
    quarter = BLOCK // 4
    for at in range(0, len(samples) - BLOCK + 1, BLOCK):
        block = samples[at:at + BLOCK]
        peak = min(max(max(part), -min(part))
                   for part in (block[q:q + quarter] for q in range(0, BLOCK - quarter + 1, quarter)))
        crossings = sum(1 for a, b in zip(block, block[1:]) if (a < 0) != (b < 0))
        out.append((peak, crossings * 50 / 2))
    return out


def loud(samples, seconds):
    full = sum(1 for peak, _ in blocks(samples) if peak > 30000)
    return full * BLOCK >= seconds * RATE


def tones(samples, wanted):
    """Each wanted tone: (its first block, the end of its last block, blocks
    heard at its frequency), leaving out the earliest and the latest tenth of
    its blocks; None when it was not heard. A loaded machine's dropouts cut a
    tone into scraps and make a few blocks of another tone read as this one:
    the tenths left out are where such strays fall."""
    heard = blocks(samples)
    # A block's zero crossings tell its tone within a few per cent; a
    # block of a tone cut by a dropout reads lower (1 kHz as 750 Hz), so
    # the tolerance stays below the distance to the next lower tone.
    spans = []
    for frequency, _ in wanted:
        at = [i for i, (peak, f) in enumerate(heard)
              if peak > 1000 and abs(f - frequency) < 0.08 * frequency]
        if not at:
            spans.append(None)
            continue
        spans.append((at[len(at) // 10], at[len(at) * 9 // 10] + 1, len(at)))
    return spans


def main():
    samples = left(sys.argv[1])
    what = sys.argv[2]
    if what == "loud":
        sys.exit(0 if loud(samples, float(sys.argv[3])) else 1)
    if what == "onset":
        sound = next((i for i in range(len(samples)) if abs(samples[i]) > 100), None)
        if sound is None:
            print("no sound")
            sys.exit(1)
        print("the first sound %.0f ms after the saver's start"
              % (sound / RATE * 1000 - float(sys.argv[3])))
        sys.exit(0)
    wanted = [(float(f), float(s)) for f, s in (a.split(":") for a in sys.argv[3:])]
    spans = tones(samples, wanted)
    ok = True
    for k, ((frequency, seconds), span) in enumerate(zip(wanted, spans)):
        if span is None:
            print("%g Hz: not heard" % frequency)
            ok = False
            continue
        first, end, heard = span
        print("%g Hz: %.2f s heard, from %.2f s to %.2f s"
              % (frequency, heard * BLOCK / RATE, first * BLOCK / RATE, end * BLOCK / RATE))
        if heard * BLOCK < seconds * RATE:
            ok = False
        if k > 0 and spans[k - 1] is not None:
            gap = (first - spans[k - 1][1]) * BLOCK / RATE * 1000
            print("  silence before it: %.0f ms (20 ms steps)" % gap)
            if gap < -20:
                ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
