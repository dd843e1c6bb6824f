#!/usr/bin/env python3
"""An X server of a test's own with two monitors side by side: Xorg with its
dummy video driver, two Screens of 1280x1024 joined by Xinerama into one
desktop of 2560x1024, as a desktop with two monitors has it (Xvfb stacks
its screens at 0,0, where XScreenSaver would see one monitor). It takes the
first free display number (the server picks it, as xvfb.py does) and dies
with the test. Xorg needs root to start; its clients may be any user.

As a module: TwoMonitorDisplay, a context manager; available() says whether
the machine can run one.
"""
import os
import shutil
import subprocess
import tempfile

import xvfb

WIDTH, HEIGHT = 1280, 1024
DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"

SCREEN = """
Section "Device"
    Identifier "card{n}"
    Driver "dummy"
    VideoRam 32768
EndSection
Section "Monitor"
    Identifier "monitor{n}"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
    Modeline "{w}x{h}" 108.00 {w} 1328 1440 1688 {h} 1025 1028 1066 +hsync +vsync
EndSection
Section "Screen"
    Identifier "screen{n}"
    Device "card{n}"
    Monitor "monitor{n}"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Modes "{w}x{h}"
        Virtual {w} {h}
    EndSubSection
EndSection
"""

CONFIG = """
Section "ServerFlags"
    Option "Xinerama" "on"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
    Option "BlankTime" "0"
    Option "StandbyTime" "0"
    Option "SuspendTime" "0"
    Option "OffTime" "0"
EndSection
{screens}
Section "ServerLayout"
    Identifier "layout"
    Screen 0 "screen0"
    Screen 1 "screen1" RightOf "screen0"
EndSection
"""

# Where each monitor lies on the desktop: x, y, width, height.
MONITORS = [(0, 0, WIDTH, HEIGHT), (WIDTH, 0, WIDTH, HEIGHT)]


def available():
    return os.geteuid() == 0 and shutil.which("Xorg") is not None and os.path.exists(DRIVER)


class TwoMonitorDisplay:
    def __init__(self):
        self.process = None
        self.name = None
        self.folder = None

    def start(self, timeout=120):
        self.folder = tempfile.mkdtemp(prefix="zenlith-xorg-")
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(CONFIG.format(screens="".join(
                SCREEN.format(n=n, w=WIDTH, h=HEIGHT) for n in range(2))))
        # An empty folder in place of the machine's xorg.conf.d: only this
        # configuration counts.
        os.mkdir(os.path.join(self.folder, "conf.d"))
        read_end, write_end = os.pipe()
        command = ["setpriv", "--pdeathsig", "KILL", "Xorg", "-displayfd", str(write_end),
                   "-config", config, "-configdir", os.path.join(self.folder, "conf.d"),
                   "-logfile", os.path.join(self.folder, "Xorg.log"), "-nolisten", "tcp",
                   "-noreset", "-novtswitch", "-sharevts"]
        log = open(os.path.join(self.folder, "stderr.log"), "w")
        try:
            self.process = subprocess.Popen(command, pass_fds=(write_end,),
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        finally:
            os.close(write_end)
            log.close()
        number = xvfb.display_number(read_end, self.process, timeout)
        if number is None:
            said = self.log()
            self.stop()
            raise RuntimeError("Xorg did not start:\n" + said)
        self.name = ":" + number
        return self.name

    def log(self):
        text = ""
        for name in ("stderr.log", "Xorg.log"):
            try:
                with open(os.path.join(self.folder, name), errors="replace") as f:
                    text += f.read()[-3000:]
            except OSError:
                pass
        return text

    def stop(self):
        xvfb.end_server(self.process)
        self.process = None
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
