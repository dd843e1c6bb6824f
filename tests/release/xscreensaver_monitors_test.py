#!/usr/bin/env python3
"""zenlith2 under the real XScreenSaver on a desktop of two monitors (Xorg's
dummy driver, two screens of 1280x1024 side by side under Xinerama), with
music on and a PulseAudio server of the user's: XScreenSaver starts one
hack per monitor, and the music must be heard once, from one of them, while
both draw. When the one that plays is killed, the other takes the music up;
never are two streams on the server at once.

The user, the install and the daemon are those of xscreensaver_test.py.

usage: xscreensaver_monitors_test.py   (environment as xscreensaver_test.py's)
"""
import os
import shutil
import signal
import subprocess
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import xorg_dummy  # noqa: E402
import xscreensaver_test  # noqa: E402
from xscreensaver_test import alive, programs_resource, wait_until  # noqa: E402

RATE = 44100


@unittest.skipUnless(xorg_dummy.available(), "needs root, Xorg and its dummy driver")
@unittest.skipUnless(shutil.which("pulseaudio") and shutil.which("pactl") and shutil.which("lame"),
                     "needs PulseAudio and lame")
class TwoMonitorTest(xscreensaver_test.XScreenSaverTest):
    def start_display(self):
        server = xorg_dummy.TwoMonitorDisplay()
        self.display = server.start()
        self.addCleanup(server.stop)

    def start_sound_server(self):
        """PulseAudio as the user, with a null sink; its socket in the
        user's runtime folder, where the saver's lock goes too."""
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, self.uid, self.gid)
        self.sound_env = {"XDG_RUNTIME_DIR": self.runtime,
                          "PULSE_SERVER": "unix:" + os.path.join(self.runtime, "pulse", "native")}
        self.as_user("pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n",
                     "--use-pid-file=no", "--load=module-null-sink sink_name=zenlith_null",
                     "--load=module-native-protocol-unix", "--log-target=stderr", wait=False,
                     extra_env=self.sound_env)
        started = wait_until(lambda: self.pactl("info") is not None, 30, 0.1)
        self.assertTrue(started, "pulseaudio did not start: " + self.log_of("pulseaudio"))
        self.pactl("set-default-sink", "zenlith_null")

    def pactl(self, *args):
        done = subprocess.run(["pactl"] + list(args), capture_output=True, text=True, timeout=30,
                              env=dict(self.sound_env, HOME=self.home, PATH="/usr/bin:/bin"),
                              user=self.uid, group=self.gid, extra_groups=[])
        return done.stdout if done.returncode == 0 else None

    def streams(self):
        """The process ids of the saver's streams on the sound server."""
        listed = self.pactl("list", "sink-inputs") or ""
        pids = []
        for block in listed.split("Sink Input #")[1:]:
            values = {}
            for line in block.splitlines():
                if " = " in line:
                    key, value = line.strip().split(" = ", 1)
                    values[key] = value.strip('"')
            if values.get("application.process.binary") == "zenlith2":
                pids.append(int(values.get("application.process.id", "0")))
        return pids

    def monitors_lit(self, name):
        """The lit share of each monitor's half of the desktop."""
        data = subprocess.run(["xwd", "-silent", "-display", self.display, "-root"],
                              capture_output=True, timeout=30).stdout
        if len(data) < 100:
            return [0.0, 0.0]
        shot = xscreensaver_test.xwd_to_png.read_xwd(data)
        if xscreensaver_test.SHOTS:
            os.makedirs(xscreensaver_test.SHOTS, exist_ok=True)
            xscreensaver_test.xwd_to_png.write_png(
                os.path.join(xscreensaver_test.SHOTS, name + ".png"), *shot)
        width, height, rows = shot
        shares = []
        for x0, _, w, h in xorg_dummy.MONITORS:
            lit = 0
            for row in rows[::4]:
                part = row[x0 * 3:(x0 + w) * 3]
                lit += sum(1 for x in range(0, len(part), 12)
                           if part[x] + part[x + 1] + part[x + 2] > 40)
            shares.append(lit / (len(rows[::4]) * (w // 4)))
        return shares

    def test_music_once_for_a_hack_on_each_monitor(self):
        wav = os.path.join(self.folder, "tone.wav")
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", wav, "synth", "20",
                        "sine", "300:3000", "vol", "0.5"], check=True)
        music = os.path.join(self.home, "tone.mp3")
        subprocess.run(["lame", "--quiet", "-b", "128", wav, music], check=True)
        os.chown(music, self.uid, self.gid)
        # A list on repeat: the music goes on however long the drawing
        # takes to show (a single file plays once).
        playlist = os.path.join(self.home, "tone.m3u")
        self.write_user_file(playlist, music + "\n")
        self.start_sound_server()
        self.write_user_file(os.path.join(self.home, ".xscreensaver"),
                             "timeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                             "splash: False\ndpmsEnabled: False\nmode: one\nselected: 0\n"
                             + programs_resource("%s -root -music -repeat -playlist %s"
                                                 % (self.hack, playlist)))
        self.start_daemon(dict(self.sound_env, ZENLITH_ALSA_DEVICE="pulse"))
        self.as_user("xscreensaver-command", "-activate")

        # A hack per monitor, each drawing its own.
        savers = wait_until(lambda: len(self.saver_processes()) == 2 and self.saver_processes(), 60)
        self.assertTrue(savers, "%s; it said:\n%s" % (self.saver_processes(),
                                                      self.log_of("xscreensaver")))
        drawn = wait_until(lambda: min(self.monitors_lit("xscreensaver-two-monitors")) > 0.5, 60,
                           step=0.5)
        self.assertTrue(drawn, "not both monitors drawn: %s" % self.monitors_lit("two-monitors"))
        playing = wait_until(self.streams, 60, step=0.1)
        self.assertTrue(playing, "no music: %s\nxscreensaver said:\n%s\npulseaudio said:\n%s" % (
            self.pactl("list", "sink-inputs"), self.log_of("xscreensaver"),
            self.log_of("pulseaudio")))

        # One stream, from one of the two, for a while.
        most = 0
        watch_until = time.monotonic() + 3
        while time.monotonic() < watch_until:
            most = max(most, len(self.streams()))
            time.sleep(0.1)
        print("two monitors: %d hacks, at most %d stream(s) at once" % (len(savers), most))
        self.assertEqual(most, 1)
        owner = self.streams()[0]
        self.assertIn(owner, [pid for pid, _ in savers])

        # The one that plays dies: the other takes the music up, alone.
        os.kill(owner, signal.SIGKILL)
        most = 0

        def taken_up():
            nonlocal most
            now = self.streams()
            most = max(most, len(now))
            return [pid for pid in now if pid != owner]
        self.assertTrue(wait_until(taken_up, 60, step=0.1), "the music did not come back")
        self.assertEqual(most, 1)

        self.as_user("xscreensaver-command", "-deactivate")
        for pid, _ in self.saver_processes():
            self.assert_ends(pid, "-deactivate")
        self.assertTrue(wait_until(lambda: not self.streams(), 30), "the music goes on")
        self.assertFalse([pid for pid, _ in savers if alive(pid)])


def load_tests(loader, standard_tests, pattern):
    # This file's own cases, not those of the class it builds on.
    names = sorted(n for n in TwoMonitorTest.__dict__ if n.startswith("test"))
    return unittest.TestSuite(TwoMonitorTest(name) for name in names)


if __name__ == "__main__":
    unittest.main(verbosity=2)
