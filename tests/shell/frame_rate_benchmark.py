#!/usr/bin/env python3
"""Frames per second and processor time of zenlith2 as XScreenSaver runs it
(-root) at 1920x1080 on Xvfb with Mesa's software renderer: at its default
pace (a frame at each of the scene's 60 steps a second) and with -delay
33333 (XScreenSaver's way to ask for about 30 frames a second). The motion
keeps its speed either way; fewer frames should cost less processor time.
Figures only: nothing here fails on a slow machine.

usage: frame_rate_benchmark.py ZENLITH2 [SECONDS]
"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402


def measure(program, display, seconds, options):
    """(frames per second, share of one processor) over the run."""
    with tempfile.TemporaryDirectory() as config:
        environment = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config)
        environment.pop("XSCREENSAVER_WINDOW", None)
        started = time.monotonic()
        process = subprocess.Popen([program, "-root", "-fps"] + options, env=environment,
                                   stderr=subprocess.PIPE, text=True)
        time.sleep(seconds)
        with open("/proc/%d/stat" % process.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = int(fields[11]) + int(fields[12])  # utime + stime
        elapsed = time.monotonic() - started
        process.terminate()
        said = process.communicate(timeout=60)[1]
    frames = re.search(r"([0-9.]+) frames/s", said)
    return (float(frames.group(1)) if frames else float("nan"),
            ticks / os.sysconf("SC_CLK_TCK") / elapsed)


def main():
    program = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 20.0
    display = xvfb.VirtualDisplay("1920x1080x24")
    name = display.start()
    try:
        print("zenlith2 -root at 1920x1080, Xvfb, Mesa llvmpipe, %.0f s each" % seconds)
        for label, options in (("default", []), ("-delay 33333", ["-delay", "33333"])):
            fps, cpu = measure(program, name, seconds, options)
            print("  %-14s %6.1f frames/s  %5.0f %% of a processor" % (label, fps, cpu * 100))
    finally:
        display.stop()


if __name__ == "__main__":
    main()
