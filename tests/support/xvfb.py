#!/usr/bin/env python3
"""A virtual X display of a test's own: Xvfb at 1024x768x24 on the first free
display number (the server picks it, so tests and work trees started at the
same time never share one), ended with the test.

As a program: xvfb.py COMMAND [ARGUMENT...] runs the command with DISPLAY set
to a display of its own and ends the server afterwards; the exit code is the
command's. As a module: VirtualDisplay, a context manager.
"""
import os
import select
import signal
import subprocess
import sys
import time

SCREEN = "1024x768x24"


def display_number(read_end, process, timeout):
    """The display number an X server started with -displayfd writes into
    the pipe once it takes clients, or None when it ends or takes longer."""
    number = b""
    deadline = time.monotonic() + timeout
    with os.fdopen(read_end, "rb", buffering=0) as reader:
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                break
            ready, _, _ = select.select([reader], [], [], min(remaining, 0.5))
            if ready:
                chunk = reader.read(16)
                if not chunk:
                    break
                number += chunk
            elif process.poll() is not None:
                break
    return number.decode().strip() if number.strip().isdigit() else None


def end_server(process):
    """Ends an X server this test started: asked first, killed when it
    does not go within half a minute."""
    if process is not None and process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=30)


class VirtualDisplay:
    def __init__(self, screen=SCREEN):
        self.screen = screen
        self.process = None
        self.name = None

    def start(self, timeout=60):
        read_end, write_end = os.pipe()
        # The server dies with its parent (pdeathsig), so that even a test
        # killed at its timeout leaves no server behind.
        command = ["setpriv", "--pdeathsig", "KILL", "Xvfb", "-displayfd", str(write_end),
                   "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"]
        log = open(os.devnull, "w")
        try:
            self.process = subprocess.Popen(command, pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        number = display_number(read_end, self.process, timeout)
        if number is None:
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.name = ":" + number
        return self.name

    def stop(self):
        end_server(self.process)
        self.process = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()


def main(argv):
    if not argv:
        sys.stderr.write("usage: xvfb.py COMMAND [ARGUMENT...]\n")
        return 2
    with VirtualDisplay() as display:
        environment = dict(os.environ, DISPLAY=display.name)
        child = subprocess.Popen(argv, env=environment)

        # A test stopped from outside stops its command first, then the server.
        def forward(signum, _frame):
            child.send_signal(signum)
        signal.signal(signal.SIGTERM, forward)
        signal.signal(signal.SIGINT, forward)
        return child.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
