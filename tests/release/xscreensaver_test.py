#!/usr/bin/env python3
"""zenlith2 under the real XScreenSaver, as a user of a desktop gets it.

The build is installed with `cmake --install` into a folder of the test's, a
user is made for the test (XScreenSaver runs no hacks as root) and runs
xscreensaver on an Xvfb display of its own, with a ~/.xscreensaver that lists
only this saver. `xscreensaver-command -activate` must start the saver and
show its picture, `-deactivate` end it within 2 s; then the preview that
xscreensaver-settings starts (-window-id into its preview window) must draw
and end within 2 s when the settings close, and xscreensaver-settings must
read the installed hack description without a complaint. The panel's
command lines, written into ~/.xscreensaver as xscreensaver-settings writes
them (long lines wrapped), must give the saver the panel's settings both
ways over a settings file that says the opposite. With music playing, the
saver must end within 2 s of `-deactivate` even while XScreenSaver's helper
that would pass the SIGTERM on is held stopped. Everything the test
starts ends with it: the user's processes, the user, the display.

usage: xscreensaver_test.py   (environment: ZENLITH_BUILD_DIR, the native build;
ZENLITH_SCREENSHOT_DIR, where the screenshots are kept; ZENLITH_TEST_DATA,
the test data)
"""
import os
import pwd
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "screenshot"))
import xwd_to_png  # noqa: E402

BUILD = os.environ.get("ZENLITH_BUILD_DIR", "")
SHOTS = os.environ.get("ZENLITH_SCREENSHOT_DIR", "")
DATA = os.environ.get("ZENLITH_TEST_DATA", "")
ENDS_WITHIN = 2.0
CONFIG_DIR = "/usr/share/xscreensaver/config"
OWN_KEY = "Software\\Corvane\\Zenlith GL Saver"


def programs_resource(command):
    """The "programs:" lines of ~/.xscreensaver for one GL hack, as
    xscreensaver-settings 6 writes them: the command broken between words
    into lines of about 40 characters, each padded and continued with a
    backslash, the next indented with tabs. Reading the file joins the lines
    again, so a space where a line broke becomes a run of tabs and spaces,
    inside quotes too."""
    lines, line = [], ""
    for word in command.split(" "):
        if line and len(line) + 1 + len(word) > 40:
            lines.append(line)
            line = word
        else:
            line = (line + " " + word) if line else word
    lines.append(line)
    text = "programs:\t\t\t\t\t\t\t\t      \\\n  GL:\t\t\t\t\t\t\t\t\t      \\\n"
    for i, piece in enumerate(lines):
        end = "\t    \\n\n" if i + 1 == len(lines) else "\t      \\\n"
        text += "\t\t\t\t  " + piece + end
    return text


def wait_until(predicate, timeout, step=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def alive(pid):
    """Running, and not only a zombie waiting for its parent."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def lit_pixels(shot):
    _, _, rows = shot
    lit = 0
    for row in rows:
        for x in range(0, len(row), 3):
            if row[x] + row[x + 1] + row[x + 2] > 40:
                lit += 1
    return lit


@unittest.skipUnless(BUILD and all(shutil.which(p) for p in (
    "xscreensaver", "xscreensaver-command", "xscreensaver-settings", "Xvfb", "xwd")),
    "needs the native build, XScreenSaver and Xvfb")
@unittest.skipUnless(os.geteuid() == 0, "making the test's user needs root")
class XScreenSaverTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zenlith-xss-")
        os.chmod(self.folder, 0o755)
        self.processes = []
        self.user = None
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)

        installed = subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"],
                                   env=dict(os.environ, DESTDIR=os.path.join(self.folder, "root")),
                                   capture_output=True, text=True, timeout=120)
        self.assertEqual(installed.returncode, 0, installed.stderr)
        self.hack = os.path.join(self.folder, "root", "usr", "libexec", "xscreensaver", "zenlith2")

        self.make_user()
        self.start_display()
        with open(os.path.join(self.home, ".xscreensaver"), "w") as f:
            f.write("timeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                    "splash: False\ndpmsEnabled: False\nmode: one\nselected: 0\n"
                    "programs: GL: %s -root \\n\n" % self.hack)
        os.chown(os.path.join(self.home, ".xscreensaver"), self.uid, self.gid)

    def make_user(self):
        name = "zenlith-xss-%d" % os.getpid()
        self.home = os.path.join(self.folder, "home")
        for _ in range(30):  # another useradd may hold /etc/passwd for a moment
            made = subprocess.run(["useradd", "--home-dir", self.home, "--create-home",
                                   "--shell", "/bin/sh", "--user-group", name],
                                  capture_output=True, text=True, timeout=60)
            if made.returncode == 0:
                break
            time.sleep(1)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.user = name
        self.addCleanup(self.remove_user)
        entry = pwd.getpwnam(name)
        self.uid, self.gid = entry.pw_uid, entry.pw_gid

    def remove_user(self):
        self.end_user_processes()
        subprocess.run(["userdel", "--force", self.user], capture_output=True, timeout=60)
        self.assertRaises(KeyError, pwd.getpwnam, self.user)

    def user_processes(self):
        found = []
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.stat("/proc/" + entry).st_uid == self.uid and alive(int(entry)):
                        found.append(int(entry))
                except OSError:
                    pass
        return found

    def end_user_processes(self):
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in self.user_processes():
                try:
                    os.kill(pid, sig)
                except OSError:
                    pass
            if wait_until(lambda: not self.user_processes(), 10):
                break
        for process in self.processes:
            if process.poll() is None:
                process.kill()
            process.wait(timeout=30)

    def start_display(self):
        read, write = os.pipe()
        log = open(os.path.join(self.folder, "xvfb.log"), "w")
        # -noreset: without it the server resets whenever its last client
        # leaves, and each xscreensaver-command that polls for the daemon is
        # such a client while the daemon has not connected yet; a daemon that
        # connects as the server goes down loses its connection and exits 1
        # right after "running in process".
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=log,
                                stderr=log, start_new_session=True)
        log.close()
        os.close(write)
        self.addCleanup(self.stop_display, xvfb)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                piece = pipe.read(1)
                if not piece:
                    break
                number += piece
        self.assertTrue(number.strip().isdigit(), "Xvfb gave no display number")
        self.display = ":" + number.decode().strip()

    def stop_display(self, xvfb):
        xvfb.terminate()
        try:
            xvfb.wait(timeout=30)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait(timeout=30)

    def as_user(self, *args, wait=True, extra_env=None, config=None):
        env = {"HOME": self.home, "USER": self.user, "LOGNAME": self.user,
               "PATH": "/usr/local/bin:/usr/bin:/bin", "DISPLAY": self.display}
        env.update(extra_env or {})
        # Sanitizer builds: XScreenSaver hands its environment to the hack.
        # Mesa's driver, unloaded at the end, reads as leaked (as in the
        # saver's own X tests).
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        log = open(os.path.join(self.folder, os.path.basename(args[0]) + ".log"), "a")
        if config is None:
            process = subprocess.Popen(list(args), env=env, cwd=self.home, user=self.uid,
                                       group=self.gid, extra_groups=[], stdout=log, stderr=log,
                                       stdin=subprocess.DEVNULL, start_new_session=True)
        else:
            # In a mount namespace of its own, where XScreenSaver's folder of
            # hack descriptions is the given one: the installed description
            # is seen where xscreensaver-settings looks, and nothing of the
            # machine's changes.
            script = ('mount --bind "$0" %s && exec setpriv --reuid=%d --regid=%d '
                      '--clear-groups -- "$@"' % (CONFIG_DIR, self.uid, self.gid))
            process = subprocess.Popen(
                ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, config]
                + list(args), env=env, cwd=self.home, stdout=log, stderr=log,
                stdin=subprocess.DEVNULL, start_new_session=True)
        log.close()
        self.processes.append(process)
        if wait:
            self.assertEqual(process.wait(timeout=60), 0, args)
        return process

    def log_of(self, program):
        try:
            with open(os.path.join(self.folder, program + ".log")) as f:
                return f.read()[-4000:]
        except OSError as error:
            return str(error)

    def saver_processes(self):
        found = []
        for pid in self.user_processes():
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    words = f.read().split(b"\0")
            except OSError:
                continue
            if words and words[0] == self.hack.encode():
                found.append((pid, [w.decode() for w in words if w]))
        return found

    def screenshot(self, window, name):
        args = ["xwd", "-silent", "-display", self.display] + (
            ["-root"] if window == "root" else ["-id", window])
        data = subprocess.run(args, capture_output=True, timeout=30).stdout
        if len(data) < 100:
            return 0
        shot = xwd_to_png.read_xwd(data)
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            xwd_to_png.write_png(os.path.join(SHOTS, name + ".png"), *shot)
        return lit_pixels(shot)

    def wait_drawn(self, window, name, area):
        # Most of the window lit: the background and the stars, not a blank.
        lit = wait_until(lambda: self.screenshot(window, name) > area // 2, 60, step=0.5)
        self.assertTrue(lit, "the saver's picture did not appear in %s" % window)

    def assert_ends(self, pid, what):
        started = time.monotonic()
        ended = wait_until(lambda: not alive(pid), 10, step=0.01)
        took = time.monotonic() - started
        print("%s: the saver ended in %.2f s" % (what, took))
        self.assertTrue(ended, "%s: the saver still runs" % what)
        self.assertLess(took, ENDS_WITHIN, "%s: the saver took %.2f s to end" % (what, took))

    def command(self, *args):
        """xscreensaver-command's answer on the test's display, or None."""
        done = subprocess.run(["xscreensaver-command", "-display", self.display] + list(args),
                              env={"HOME": self.home, "PATH": "/usr/bin:/bin"},
                              capture_output=True, text=True, timeout=60)
        return done.stdout if done.returncode == 0 else None

    def start_daemon(self, extra_env=None):
        """Starts xscreensaver and waits until it answers. A daemon that
        exits before it answers is started again, up to three times in
        all, each with two minutes to answer."""
        said = []
        for attempt in range(3):
            daemon = self.as_user("xscreensaver", "--no-splash", "--verbose", wait=False,
                                  extra_env=extra_env)
            answered = wait_until(lambda: self.command("-version") is not None
                                  or daemon.poll() is not None, 120, step=0.2)
            if answered and daemon.poll() is None:
                return
            said.append("attempt %d: %s, it said:\n%s" % (
                attempt + 1, "it exited with %s" % daemon.returncode if answered else
                "no answer within 120 s", self.log_of("xscreensaver")))
            if daemon.poll() is None:
                self.fail("xscreensaver did not start\n" + "\n".join(said))
        self.fail("xscreensaver did not start\n" + "\n".join(said))

    def test_activate_deactivate_and_the_settings_preview(self):
        self.start_daemon()

        # The daemon blanks and starts the saver; -time says when it blanked.
        self.as_user("xscreensaver-command", "-activate")
        savers = wait_until(self.saver_processes, 60)
        self.assertEqual(len(savers), 1, "%s; xscreensaver-command -time: %s; it said:\n%s" % (
            savers, self.command("-time"), self.log_of("xscreensaver")))
        pid, _ = savers[0]
        self.wait_drawn("root", "xscreensaver-activate", 1024 * 768)
        self.as_user("xscreensaver-command", "-deactivate")
        self.assert_ends(pid, "-deactivate")

        # The installed description beside the machine's own ones.
        config = os.path.join(self.folder, "config")
        shutil.copytree(CONFIG_DIR, config)
        description = os.path.join(config, "zenlith2.xml")
        shutil.copy(os.path.join(self.folder, "root", CONFIG_DIR.lstrip("/"), "zenlith2.xml"),
                    description)
        os.chmod(config, 0o755)
        # Whether this file system notes reading (relatime does, once after
        # a change): then the description's reading shows.
        probe = os.path.join(config, "probe")
        with open(probe, "w") as f:
            f.write("x")
        time.sleep(0.05)
        with open(probe) as f:
            f.read()
        notes_reading = os.stat(probe).st_atime_ns > os.stat(probe).st_mtime_ns
        written = os.stat(description).st_mtime_ns

        settings = self.as_user("xscreensaver-settings", wait=False, config=config)
        preview = wait_until(lambda: [s for s in self.saver_processes()
                                      if "--window-id" in s[1] or "-window-id" in s[1]], 60)
        self.assertTrue(preview, "xscreensaver-settings started no preview: %s"
                        % self.saver_processes())
        pid, words = preview[0]
        window = words[words.index("--window-id" if "--window-id" in words else "-window-id") + 1]
        info = subprocess.run(["xwininfo", "-display", self.display, "-id", window],
                              capture_output=True, text=True, timeout=30).stdout
        size = {k.strip(): v.strip() for k, v in
                (line.split(":", 1) for line in info.splitlines() if ":" in line)}
        area = int(size.get("Width", "0")) * int(size.get("Height", "0"))
        self.assertGreater(area, 0, info)
        self.wait_drawn(window, "xscreensaver-settings-preview", area)
        if notes_reading:
            self.assertGreater(os.stat(description).st_atime_ns, written,
                               "xscreensaver-settings did not read the description")
        said = self.log_of("xscreensaver-settings")
        self.assertNotIn("zenlith2.xml", said)
        settings.terminate()
        self.assert_ends(pid, "closing xscreensaver-settings")

    def write_user_file(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        for folder in (os.path.dirname(path), path):
            if folder.startswith(self.home):
                os.chown(folder, self.uid, self.gid)

    def write_settings(self, values):
        """The user's settings file (of "zenlith2 --set"), with these values."""
        lines = ["[%s]" % OWN_KEY]
        for name, value in values.items():
            lines.append('"%s"=dword:%08x' % (name, value) if isinstance(value, int)
                         else '"%s"="%s"' % (name, value))
        self.write_user_file(os.path.join(self.home, ".config", "zenlith2", "settings.ini"),
                             "\n".join(lines) + "\n")

    def use_command(self, command):
        """The saver's command line in ~/.xscreensaver, as the panel writes it."""
        path = os.path.join(self.home, ".xscreensaver")
        before = os.stat(path).st_mtime_ns
        self.write_user_file(path, "timeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                             "splash: False\ndpmsEnabled: False\nmode: one\nselected: 0\n"
                             + programs_resource(command))
        # The daemon reloads the file when its time stamp changes.
        while os.stat(path).st_mtime_ns == before:
            time.sleep(0.05)
            os.utime(path)

    def root_lit(self, name):
        return self.screenshot("root", name)

    @unittest.skipUnless(DATA, "needs the test data")
    def test_the_panels_settings_win_both_ways_over_the_settings_file(self):
        stream = os.path.join(self.home, "music.bit")
        shutil.copy(os.path.join(DATA, "conformance", "l3-hecommon.bit"), stream)
        os.chown(stream, self.uid, self.gid)
        # A list 200 characters down a path with spaces and letters beyond
        # ASCII: the panel wraps its long line inside the quoted path.
        folder = os.path.join(self.home, "Music", "Test T\u00f6ne \u2013 Gapless Sweep")
        while len(os.path.join(folder, "a rather long folder", "list.m3u")) < 200:
            folder = os.path.join(folder, "a rather long folder")
        folder += "x" * (200 - len(os.path.join(folder, "list.m3u")))
        far_list = os.path.join(folder, "list.m3u")
        self.write_user_file(far_list, stream + "\n")
        for directory, _, _ in os.walk(os.path.join(self.home, "Music")):
            os.chown(directory, self.uid, self.gid)
        device = os.path.join(self.home, "device.raw")
        self.start_daemon({"ZENLITH_ALSA_DEVICE": "file:'|cat >>%s',raw" % device})
        area = 1024 * 768
        cases = [
            # The panel's defaults (background shown, no music): no options,
            # over a file that turns the music on and the background off.
            ("defaults", {"PlayMP3": 1, "Show Background": 0, "Playlist": stream}, "",
             True, False),
            # The other way: the music ticked with a playlist, the background
            # unticked, over a file that says neither.
            ("ticked", {"PlayMP3": 0, "Show Background": 1},
             '-music -no-show-background -playlist "%s"' % stream, False, True),
            ("long path", {"PlayMP3": 0}, '-music -playlist "%s"' % far_list, True, True),
        ]
        for name, stored, options, background, music in cases:
            with self.subTest(name):
                if os.path.exists(device):
                    os.remove(device)
                self.write_settings(stored)
                self.use_command(("%s -root %s" % (self.hack, options)).strip())
                self.as_user("xscreensaver-command", "-activate")
                savers = wait_until(self.saver_processes, 60)
                self.assertEqual(len(savers), 1, self.log_of("xscreensaver"))
                pid, words = savers[0]
                # XScreenSaver passes the options with two dashes, and a
                # path it wrapped with runs of tabs and spaces.
                expected = shlex.split("-root " + options)
                self.assertEqual([" ".join(w.split()).lstrip("-") for w in words[1:]],
                                 [w.lstrip("-") for w in expected])
                # Drawn: with the background most of the screen is lit,
                # without it the stars shine on black.
                lit = wait_until(lambda: self.root_lit("panel-" + name) > 2000, 60, step=0.5)
                self.assertTrue(lit, "nothing was drawn")
                if background:
                    self.wait_drawn("root", "panel-" + name, area)
                else:
                    for _ in range(3):
                        self.assertLess(self.root_lit("panel-" + name), area // 4)
                        time.sleep(0.3)
                if music:
                    heard = wait_until(lambda: os.path.exists(device)
                                       and os.path.getsize(device) > 0, 60)
                    self.assertTrue(heard, "no music: " + self.log_of("xscreensaver"))
                else:
                    time.sleep(2)
                    self.assertFalse(os.path.exists(device) and os.path.getsize(device) > 0,
                                     "music played")
                self.as_user("xscreensaver-command", "-deactivate")
                self.assert_ends(pid, "-deactivate")

    def helper_processes(self):
        """The daemon's helper that blanks the screen and runs the hacks."""
        found = []
        for pid in self.user_processes():
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    program = f.read().split(b"\0")[0]
            except OSError:
                continue
            if os.path.basename(program) == b"xscreensaver-gfx":
                found.append(pid)
        return found

    def resume(self, pid):
        try:
            os.kill(pid, signal.SIGCONT)
        except OSError:
            pass

    @unittest.skipUnless(DATA, "needs the test data")
    def test_the_music_ends_with_the_unblank_however_late_the_sigterm(self):
        # The daemon unblanks at once and has its helper pass the SIGTERM on;
        # a helper busy at that moment passes it on at its next timer,
        # seconds later. Held stopped here, it passes nothing on: the saver
        # must end by the unblank alone, music playing.
        stream = os.path.join(self.home, "music.bit")
        shutil.copy(os.path.join(DATA, "conformance", "l3-hecommon.bit"), stream)
        os.chown(stream, self.uid, self.gid)
        device = os.path.join(self.home, "device.raw")
        self.use_command("%s -root -music -repeat -playlist %s" % (self.hack, stream))
        self.start_daemon({"ZENLITH_ALSA_DEVICE": "file:'|cat >>%s',raw" % device})
        self.as_user("xscreensaver-command", "-activate")
        savers = wait_until(self.saver_processes, 60)
        self.assertEqual(len(savers), 1, self.log_of("xscreensaver"))
        pid, _ = savers[0]
        self.wait_drawn("root", "xscreensaver-late-sigterm", 1024 * 768)
        heard = wait_until(lambda: os.path.exists(device) and os.path.getsize(device) > 0, 60)
        self.assertTrue(heard, "no music: " + self.log_of("xscreensaver"))
        helpers = self.helper_processes()
        self.assertTrue(helpers, "no xscreensaver-gfx: " + self.log_of("xscreensaver"))
        for helper in helpers:
            os.kill(helper, signal.SIGSTOP)
            self.addCleanup(self.resume, helper)
        self.as_user("xscreensaver-command", "-deactivate")
        self.assert_ends(pid, "-deactivate, the helper held")

    @unittest.skipUnless(DATA, "needs the test data")
    def test_music_without_a_sound_server_leaves_the_picture(self):
        # The hack plays a file, and the sound server it would reach is not
        # there (an explicit server, so that none is spawned for the user).
        music = os.path.join(self.home, "tone.mp3")
        shutil.copy(os.path.join(DATA, "conformance", "l3-sin1k0db.bit"), music)
        os.chown(music, self.uid, self.gid)
        self.write_user_file(os.path.join(self.home, ".xscreensaver"),
                             "timeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                             "splash: False\ndpmsEnabled: False\nmode: one\nselected: 0\n"
                             + programs_resource("%s -root -music -playlist %s" % (self.hack, music)))
        self.start_daemon({
            "PULSE_SERVER": "unix:" + os.path.join(self.folder, "no-sound-server"),
            "ZENLITH_ALSA_DEVICE": "pulse"})
        self.as_user("xscreensaver-command", "-activate")
        self.assertTrue(wait_until(self.saver_processes, 60), self.log_of("xscreensaver"))
        self.wait_drawn("root", "xscreensaver-no-sound", 1024 * 768)
        # Watched for a while: one hack all along, which said why once.
        pids = set()
        watch_until = time.monotonic() + 8
        while time.monotonic() < watch_until:
            pids.update(pid for pid, _ in self.saver_processes())
            time.sleep(0.05)
        log = self.log_of("xscreensaver")
        print("no sound server: %d hack start(s) in 8 s" % len(pids))
        self.assertEqual(len(pids), 1, log)
        self.assertEqual(log.count("Could not open wave device."), 1, log)
        pid = pids.pop()
        self.assertTrue(alive(pid))
        self.as_user("xscreensaver-command", "-deactivate")
        self.assert_ends(pid, "-deactivate")


if __name__ == "__main__":
    unittest.main(verbosity=2)
