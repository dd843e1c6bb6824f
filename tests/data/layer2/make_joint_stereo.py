# Made tests/data/layer2/joint_stereo.mp2: the input signal (2 s at 48 kHz,
# a tone in both channels and, above it, one noise shared by both at
# different levels, which an intensity coder carries as one signal with two
# scale factors), encoded by twolame in joint stereo at 128 kbit/s, where it
# codes every frame with intensity from subband 4 on. The test computes the
# same signal.
#   python3 make_joint_stereo.py input.wav && twolame -m j -b 128 input.wav joint_stereo.mp2
import math, struct, sys, wave

def signal(n):
    """Left and right at sample n, as the test computes them."""
    state = 1
    previous = 0.0
    for i in range(n):
        state = (state * 1103515245 + 12345) % 2**31
        noise = state / 2**30 - 1.0
        high = 0.05 * (noise - previous)  # a first difference: mostly high frequencies
        previous = noise
        tone = 0.3 * math.sin(2 * math.pi * 440 * i / 48000)
        yield round((tone + high) * 32767), round((0.6 * tone + 0.2 * high) * 32767)

with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(2)
    w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<hh", l, r) for l, r in signal(2 * 48000)))
