#!/usr/bin/env python3
"""zenlith2 on X11, run as a user and XScreenSaver would run it, each test on
a virtual display of its own (Xvfb, started and ended by the test).

usage: linux_saver_test.py ZENLITH2 [unittest arguments, e.g. a test name]
Every wait is bounded; a saver left running is killed at the end of its test.
"""
import os
import re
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
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import xorg_dummy  # noqa: E402
import xvfb  # noqa: E402
import xwd_to_png  # noqa: E402

ZENLITH2 = None
DISPLAY = None  # the running test's display
SHOTS = os.environ.get("ZENLITH_SCREENSHOT_DIR", "")
OWN_KEY = "Software\\Corvane\\Zenlith GL Saver"


def x_env(extra=None):
    env = dict(os.environ)
    env["DISPLAY"] = DISPLAY
    env.pop("XSCREENSAVER_WINDOW", None)
    if extra:
        env.update(extra)
    return env


def run_x(*args, timeout=20):
    return subprocess.run(list(args), env=x_env(), capture_output=True, text=True,
                          timeout=timeout)


def wait_until(predicate, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def screenshot(window="root"):
    args = ["xwd", "-silent"] + (["-root"] if window == "root" else ["-id", str(window)])
    data = subprocess.run(args, env=x_env(), capture_output=True, timeout=30).stdout
    if len(data) < 100:
        return None
    return xwd_to_png.read_xwd(data)


class Picture:
    """Counts of a screenshot: lit pixels, white star pixels, colours."""

    def __init__(self, shot):
        self.width, self.height, rows = shot
        self.lit = 0
        self.white = 0
        colours = set()
        for row in rows:
            r, g, b = row[0::3], row[1::3], row[2::3]
            for x in range(0, len(r)):
                total = r[x] + g[x] + b[x]
                if total > 40:
                    self.lit += 1
                    if r[x] > 190 and g[x] > 190 and b[x] > 190:
                        self.white += 1
            for x in range(0, len(r), 7):
                colours.add((r[x] >> 4, g[x] >> 4, b[x] >> 4))
        self.colours = len(colours)
        self.area = self.width * self.height

    def lit_fraction(self):
        return self.lit / self.area

    def __repr__(self):
        return "Picture(%dx%d lit=%d white=%d colours=%d)" % (
            self.width, self.height, self.lit, self.white, self.colours)


def screen_mode():
    out = run_x("xrandr").stdout
    for line in out.splitlines():
        if "current" in line:
            return line.split("current")[1].split(",")[0].strip()
    return out


class SaverTestCase(unittest.TestCase):
    def make_display(self):
        return xvfb.VirtualDisplay()

    def setUp(self):
        global DISPLAY
        self.display = self.make_display()
        DISPLAY = self.display.start()
        self.addCleanup(self.display.stop)
        self.folder = tempfile.mkdtemp(prefix="zenlith-x11-")
        self.config = os.path.join(self.folder, "config")
        self.processes = []
        # The pointer in the middle, where every test expects it.
        run_x("xdotool", "mousemove", "512", "384")
        # A black desktop: the root keeps the pixels of windows gone before,
        # which would look like a picture already drawn.
        run_x("xsetroot", "-solid", "black")

    def tearDown(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=30)
        shutil.rmtree(self.folder, ignore_errors=True)

    def write_settings(self, values, raw_lines=()):
        os.makedirs(os.path.join(self.config, "zenlith2"), exist_ok=True)
        path = os.path.join(self.config, "zenlith2", "settings.ini")
        with open(path, "w") as f:
            f.write("[%s]\n" % OWN_KEY)
            for name, value in values.items():
                if isinstance(value, int):
                    f.write('"%s"=dword:%08x\n' % (name, value))
                else:
                    f.write('"%s"="%s"\n' % (name, value))
            for line in raw_lines:
                f.write(line + "\n")
        return path

    def start(self, *args, env=None):
        environment = x_env({"XDG_CONFIG_HOME": self.config})
        # In sanitizer builds: Mesa unloads its driver when the display
        # closes, and what the driver's globals held then reads as leaked,
        # with no module left to name in a suppression. The leak check stays
        # on for everything that draws nothing (the settings commands).
        asan = environment.get("ASAN_OPTIONS", "")
        environment["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        if env:
            environment.update(env)
        self.stderr_path = os.path.join(self.folder, "stderr-%d.txt" % len(self.processes))
        stderr = open(self.stderr_path, "w")
        process = subprocess.Popen([ZENLITH2] + list(args), env=environment, stderr=stderr,
                                   stdout=subprocess.DEVNULL)
        stderr.close()
        self.processes.append(process)
        return process

    def stderr_text(self):
        with open(self.stderr_path) as f:
            return f.read()

    def cli(self, *args, env=None):
        environment = x_env({"XDG_CONFIG_HOME": self.config})
        environment.update(env or {})
        return subprocess.run([ZENLITH2] + list(args), env=environment, capture_output=True,
                              text=True, timeout=60)

    def wait_drawn(self, process, window="root", minimum_lit=200):
        """The first screenshot with something drawn, while the saver runs."""
        def drawn():
            self.assertIsNone(process.poll(), "the saver ended early: " + self.stderr_text())
            shot = screenshot(window)
            if shot is None:
                return None
            picture = Picture(shot)
            return picture if picture.lit >= minimum_lit else None
        picture = wait_until(drawn, 60, step=0.5)
        self.assertIsNotNone(picture, "nothing was drawn")
        return picture

    def assert_ends(self, process, code=0, timeout=30):
        try:
            self.assertEqual(process.wait(timeout=timeout), code, self.stderr_text())
        except subprocess.TimeoutExpired:
            self.fail("the saver did not end")

    def assert_runs(self, process, seconds=1.0):
        time.sleep(seconds)
        self.assertIsNone(process.poll(), "the saver ended: " + self.stderr_text())


class FullScreenTest(SaverTestCase):
    def test_draws_background_stars_and_big_stars_and_a_key_ends_it(self):
        # The option overrides the stored "Show Background" of 0.
        self.write_settings({"Resolution": 2, "Show Background": 0})
        mode = screen_mode()
        saver = self.start("/s", "-show-background")
        picture = self.wait_drawn(saver, minimum_lit=700000)
        self.assertEqual((picture.width, picture.height), (1024, 768))
        # The tunnel's far end and its shading leave a tenth or so dark.
        self.assertGreater(picture.lit_fraction(), 0.85, picture)
        self.assertGreater(picture.colours, 60, picture)
        self.assertTrue(run_x("xdotool", "search", "--name", "^minimal$").stdout.strip())
        self.assert_runs(saver, 0.5)
        run_x("xdotool", "key", "space")
        self.assert_ends(saver, 0)
        self.assertEqual(screen_mode(), mode)
        self.assertEqual(run_x("xdotool", "search", "--name", "^minimal$").stdout.strip(), "")

    def test_small_stars_and_big_stars_show_on_black(self):
        self.write_settings({"Resolution": 2})
        # Small stars alone: white dots on black.
        saver = self.start("-s", "-no-show-background", "-big-stars", "0")
        stars = self.wait_drawn(saver, minimum_lit=50)
        run_x("xdotool", "key", "Escape")
        self.assert_ends(saver, 0)
        self.assertLess(stars.lit_fraction(), 0.05, stars)
        self.assertGreater(stars.white, 50, stars)
        # Big stars alone (and the sparkles): glowing discs, far more light.
        saver = self.start("-s", "-no-show-background", "-small-stars", "0", "-big-stars", "8")
        # The groups glide past the edges now and then: wait for them on screen.
        big = self.wait_drawn(saver, minimum_lit=3 * stars.lit)
        run_x("xdotool", "click", "1")
        self.assert_ends(saver, 0)
        self.assertLess(big.lit_fraction(), 0.6, big)
        self.assertGreater(big.colours, stars.colours, (big, stars))

    def test_stored_settings_are_used_without_options(self):
        self.write_settings({"Resolution": 2, "Show Background": 0, "Large Star Number": 1})
        saver = self.start("/s")
        picture = self.wait_drawn(saver, minimum_lit=20)
        run_x("xdotool", "key", "q")
        self.assert_ends(saver, 0)
        self.assertLess(picture.lit_fraction(), 0.3, picture)

    def test_the_fourth_far_mouse_move_ends_small_moves_never_count(self):
        self.write_settings({"Resolution": 2, "Small Star Number": 100})
        saver = self.start("/s")
        self.wait_drawn(saver)
        # Within 50 pixels of the start in both directions: never counted.
        for x, y in [(540, 384), (562, 410), (462, 334), (512, 434), (480, 360)] * 3:
            run_x("xdotool", "mousemove", str(x), str(y))
        self.assert_runs(saver)
        # Three far moves are counted, the fourth ends the saver.
        for x, y in [(700, 384), (720, 500), (200, 100)]:
            run_x("xdotool", "mousemove", str(x), str(y))
        self.assert_runs(saver)
        run_x("xdotool", "mousemove", "900", "700")
        self.assert_ends(saver, 0)

    def test_losing_the_focus_ends_it(self):
        self.write_settings({"Resolution": 2})
        other = subprocess.Popen(["xlogo", "-geometry", "100x100+0+0"], env=x_env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(other)
        found = run_x("xdotool", "search", "--sync", "--onlyvisible", "--class", "xlogo",
                      timeout=30).stdout.split()
        self.assertTrue(found)
        saver = self.start("/s")
        self.wait_drawn(saver)
        self.assert_runs(saver, 0.5)
        run_x("xdotool", "windowfocus", found[-1])
        self.assert_ends(saver, 0)

    def test_an_ordinary_window_ends_on_a_key_not_on_the_mouse(self):
        # -window, and no argument at all, as XScreenSaver's hacks run.
        for args, size in ((["-window", "-resolution", "1"], (800, 600)), ([], None)):
            with self.subTest(args=args):
                saver = self.start(*args)
                found = run_x("xdotool", "search", "--sync", "--name", "^Zenlith2 GL$",
                              timeout=30).stdout.split()
                self.assertTrue(found, "no window")
                picture = self.wait_drawn(saver, window=int(found[-1]),
                                          minimum_lit=100000 if size is None else 400000)
                if size is not None:
                    self.assertEqual((picture.width, picture.height), size)
                for x, y in [(700, 384), (100, 100), (900, 700), (10, 10), (500, 500)]:
                    run_x("xdotool", "mousemove", str(x), str(y))
                self.assert_runs(saver)
                run_x("xdotool", "key", "--window", found[-1], "space")
                self.assert_ends(saver, 0)

    def test_sigterm_and_sigint_end_cleanly(self):
        self.write_settings({"Resolution": 2})
        for sig in (signal.SIGTERM, signal.SIGINT):
            mode = screen_mode()
            saver = self.start("/s")
            self.wait_drawn(saver)
            saver.send_signal(sig)
            self.assert_ends(saver, 0)
            self.assertEqual(screen_mode(), mode)

    def test_fps_shows_at_most_sixty_frames_a_second_and_delay_asks_for_fewer(self):
        # Xvfb has no retrace to wait for: the saver's own pacing holds the
        # frames to its 60 steps a second, and it sleeps between them;
        # XScreenSaver's -delay asks for at least that long between frames.
        for options, most in (([], 62.0), (["-delay", "100000"], 10.5)):
            with self.subTest(options=options):
                saver = self.start("/s", "-fps", *options)
                self.wait_drawn(saver, minimum_lit=200000)
                self.assert_runs(saver, 3.0)
                saver.send_signal(signal.SIGTERM)
                self.assert_ends(saver, 0)
                found = re.search(r"(\d+) frames in ([\d.]+) s: ([\d.]+) frames/s",
                                  self.stderr_text())
                self.assertIsNotNone(found, self.stderr_text())
                frames, seconds = int(found.group(1)), float(found.group(2))
                rate = float(found.group(3))
                self.assertGreater(seconds, 3.0)
                self.assertGreater(frames, 0)
                self.assertLessEqual(rate, most, self.stderr_text())

    def test_a_mode_the_screen_lacks_fills_the_screen_at_its_own_mode(self):
        # 640 x 480 is not offered by this screen: the picture takes the
        # screen's size.
        self.write_settings({"Resolution": 0})
        saver = self.start("/s")
        picture = self.wait_drawn(saver, minimum_lit=700000)
        self.assertGreater(picture.lit_fraction(), 0.85, picture)
        self.assertEqual(screen_mode(), "1024 x 768")
        run_x("xdotool", "key", "Return")
        self.assert_ends(saver, 0)


    def test_the_desktop_resolution_keeps_the_mode_and_fills_the_screen(self):
        # "Resolution" 3, the default: no mode switch, the picture at the
        # screen's size.
        mode = screen_mode()
        saver = self.start("/s")
        picture = self.wait_drawn(saver, minimum_lit=700000)
        self.assertEqual((picture.width, picture.height), (1024, 768))
        self.assertGreater(picture.lit_fraction(), 0.85, picture)
        self.assertEqual(screen_mode(), mode)
        run_x("xdotool", "key", "Return")
        self.assert_ends(saver, 0)


class ForeignWindowTest(SaverTestCase):
    def make_window(self):
        # A title of its own, so that a window of an earlier test still going
        # away is never taken for this one.
        title = "zenlith-test-%d-%d" % (os.getpid(), time.monotonic_ns())
        logo = subprocess.Popen(["xlogo", "-geometry", "400x300+40+30", "-title", title],
                                env=x_env(), stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        self.processes.append(logo)
        found = run_x("xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % title,
                      timeout=30).stdout.split()
        self.assertTrue(found, "xlogo's window did not appear")
        return int(found[-1])

    def check_draws_and_ends_on_sigterm(self, saver, window):
        picture = self.wait_drawn(saver, window=window, minimum_lit=100000)
        # xwd counts the window's border in.
        self.assertIn((picture.width, picture.height), [(400, 300), (402, 302)])
        self.assertGreater(picture.lit_fraction(), 0.8, picture)
        # Its input is not ours: keys and clicks there do not end the saver.
        run_x("xdotool", "mousemove", "200", "200", "click", "1")
        run_x("xdotool", "key", "space")
        self.assert_runs(saver)
        saver.send_signal(signal.SIGTERM)
        self.assert_ends(saver, 0)

    def test_window_id_draws_into_the_given_window(self):
        window = self.make_window()
        saver = self.start("-window-id", hex(window))
        self.check_draws_and_ends_on_sigterm(saver, window)

    def test_xscreensaver_window_variable_names_the_window(self):
        window = self.make_window()
        saver = self.start("-root", env={"XSCREENSAVER_WINDOW": str(window)})
        self.check_draws_and_ends_on_sigterm(saver, window)

    def test_the_picture_follows_the_window_when_it_is_resized(self):
        window = self.make_window()
        saver = self.start("-window-id", str(window))
        self.wait_drawn(saver, window=window, minimum_lit=100000)
        run_x("xdotool", "windowsize", str(window), "600", "200")

        def resized():
            shot = screenshot(window)
            if shot is None or shot[0] < 600:
                return None
            picture = Picture(shot)
            # The whole new area is drawn, not the old one's corner.
            return picture if picture.lit_fraction() > 0.8 else None
        picture = wait_until(resized, 30, step=0.5)
        self.assertIsNotNone(picture, "the picture did not follow the new size")
        self.assertIn((picture.width, picture.height), [(600, 200), (602, 202)])
        saver.send_signal(signal.SIGTERM)
        self.assert_ends(saver, 0)

    def test_the_window_going_away_ends_the_saver(self):
        window = self.make_window()
        saver = self.start("-window-id", str(window))
        self.wait_drawn(saver, window=window, minimum_lit=100000)
        self.processes[0].kill()
        self.assert_ends(saver, 0)

    def test_root_draws_on_the_root_window(self):
        saver = self.start("-root")
        picture = self.wait_drawn(saver, minimum_lit=700000)
        self.assertEqual((picture.width, picture.height), (1024, 768))
        run_x("xdotool", "key", "space")
        self.assert_runs(saver)
        saver.send_signal(signal.SIGTERM)
        self.assert_ends(saver, 0)

    def set_host_status(self, value):
        """XScreenSaver's status on the root, as its daemon writes it: the
        state (the atom BLANK or LOCK, 0 when not blanked), the time, the
        hack; None: no daemon."""
        if value is None:
            args = ["-remove", "_SCREENSAVER_STATUS"]
        else:
            args = ["-f", "_SCREENSAVER_STATUS", "32i", "-set", "_SCREENSAVER_STATUS", value]
        self.assertEqual(run_x("xprop", "-root", *args).returncode, 0)

    def test_xscreensavers_unblanking_ends_its_hack_without_a_signal(self):
        # XScreenSaver marks the unblank on the root at once; the SIGTERM may
        # come seconds later or, here, never.
        blank, lock = "254", "255"
        cases = [
            # name, the saver's window, the status when it starts, then each
            # change of the status and whether the saver still runs after it
            ("the daemon unblanks", "variable", blank + ",0,1", [("0,1,1", False)]),
            ("locked, another hack's turn, then the daemon exits", "variable", blank + ",0,1",
             [(lock + ",1,1", True), (lock + ",2,2", True), (None, False)]),
            ("the preview of the settings", "window-id", blank + ",0,1", [("0,1,1", True)]),
            ("-root by hand over a daemon that is not blanking", "root", "0,0,0",
             [(blank + ",1,1", True), ("0,2,1", True)]),
        ]
        for name, where, initial, changes in cases:
            with self.subTest(name):
                self.set_host_status(initial)
                if where == "root":
                    saver = self.start("-root")
                    self.wait_drawn(saver, minimum_lit=700000)
                else:
                    window = self.make_window()
                    if where == "variable":
                        saver = self.start("-root", env={"XSCREENSAVER_WINDOW": str(window)})
                    else:
                        saver = self.start("-window-id", str(window))
                    self.wait_drawn(saver, window=window, minimum_lit=100000)
                for value, runs in changes:
                    self.set_host_status(value)
                    if runs:
                        self.assert_runs(saver)
                    else:
                        self.assert_ends(saver, 0)
                if saver.poll() is None:
                    saver.send_signal(signal.SIGTERM)
                    self.assert_ends(saver, 0)

    def test_a_window_that_does_not_exist_is_reported(self):
        saver = self.start("-window-id", "0x7ffff0")
        self.assert_ends(saver, 1)
        self.assertIn("no window 0x7ffff0", self.stderr_text())

    def test_no_display_is_reported(self):
        saver = self.start("/s", env={"DISPLAY": ""})
        self.assert_ends(saver, 1)
        self.assertIn("DISPLAY is not set", self.stderr_text())


def halves(shot):
    """The two monitors' parts of a screenshot of the two-monitor desktop."""
    width, height, rows = shot
    parts = []
    for x, _, w, _ in xorg_dummy.MONITORS:
        parts.append((w, height, [row[x * 3:(x + w) * 3] for row in rows]))
    return parts


def keep(shot, name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        xwd_to_png.write_png(os.path.join(SHOTS, name + ".png"), *shot)


@unittest.skipUnless(xorg_dummy.available(), "needs root, Xorg and its dummy driver")
class TwoMonitorTest(SaverTestCase):
    """Run by hand on a desktop of two monitors side by side (Xinerama):
    a picture per monitor, each at its monitor's size and centred on it,
    over the whole desktop; input on either monitor ends the full-screen
    saver."""

    def make_display(self):
        return xorg_dummy.TwoMonitorDisplay()

    def wait_both_drawn(self, process, name, lit=0.8):
        def drawn():
            self.assertIsNone(process.poll(), "the saver ended early: " + self.stderr_text())
            shot = screenshot()
            if shot is None or shot[0] != 2 * xorg_dummy.WIDTH:
                return None
            parts = [Picture(part) for part in halves(shot)]
            return shot if min(p.lit_fraction() for p in parts) > lit else None
        shot = wait_until(drawn, 60, step=0.5)
        self.assertIsNotNone(shot, "not both monitors drawn")
        keep(shot, name)
        return shot

    def test_root_draws_a_picture_per_monitor(self):
        # The still image alone: with a picture per monitor the two halves
        # show the same image, each whole; one picture over both would show
        # the image's left half on the left, its right half on the right.
        saver = self.start("-root", "-background", "0", "-no-random-background",
                           "-small-stars", "0", "-big-stars", "0")
        # A night sky: a dark image.
        left, right = halves(self.wait_both_drawn(saver, "two-monitors-root-image", lit=0.3))
        same = sum(1 for a, b in zip(left[2], right[2])
                   for i in range(0, len(a), 3)
                   if abs(a[i] - b[i]) + abs(a[i + 1] - b[i + 1]) + abs(a[i + 2] - b[i + 2]) < 24)
        share = same / (xorg_dummy.WIDTH * xorg_dummy.HEIGHT)
        print("the monitors' pictures agree in %.1f %% of their pixels" % (share * 100))
        self.assertGreater(share, 0.97)
        # The root's input is not the saver's.
        run_x("xdotool", "key", "space")
        self.assert_runs(saver, 0.5)
        saver.send_signal(signal.SIGTERM)
        self.assert_ends(saver, 0)

        # The tunnel, a flight on each monitor.
        saver = self.start("-root")
        self.wait_both_drawn(saver, "two-monitors-root")
        saver.send_signal(signal.SIGTERM)
        self.assert_ends(saver, 0)

    def test_full_screen_ends_on_a_key_or_a_move_on_either_monitor(self):
        # A key with the pointer on the second monitor.
        run_x("xdotool", "mousemove", "1920", "512")
        saver = self.start("/s")
        self.wait_both_drawn(saver, "two-monitors-full-screen")
        self.assert_runs(saver, 0.5)
        run_x("xdotool", "key", "space")
        self.assert_ends(saver, 0)
        # The pointer moved from the second monitor over the first: the
        # fourth move farther than 50 pixels ends it.
        saver = self.start("/s")
        self.wait_both_drawn(saver, "two-monitors-full-screen-moves")
        for i, x in enumerate((1200, 900, 640, 400)):
            self.assertIsNone(saver.poll(), "ended after %d far moves" % i)
            run_x("xdotool", "mousemove", str(x), "500")
            time.sleep(0.1)
        self.assert_ends(saver, 0)


class MusicTest(SaverTestCase):
    def test_two_mp3_files_reach_the_device_in_order(self):
        data = os.path.join(os.environ["ZENLITH_TEST_DATA"], "conformance")
        first = os.path.join(self.folder, "one.mp3")
        second = os.path.join(self.folder, "two.mp3")
        shutil.copy(os.path.join(data, "l3-hecommon.bit"), first)  # stereo
        shutil.copy(os.path.join(data, "l3-si.bit"), second)  # mono
        playlist = os.path.join(self.folder, "party.lst")
        with open(playlist, "w") as f:
            f.write(first + "\n" + second + "\n")
        self.assertLess(len(playlist), 50)
        expected_path = os.path.join(self.folder, "expected.raw")
        made = subprocess.run([os.environ["ZENLITH_DEVICE_PCM"], expected_path, first, second],
                              capture_output=True, text=True, timeout=60)
        self.assertEqual(made.returncode, 0, made.stderr)
        with open(expected_path, "rb") as f:
            expected = f.read()
        self.write_settings({"Resolution": 2, "PlayMP3": 1, "Playlist": playlist,
                             "Small Star Number": 100})
        device = os.path.join(self.folder, "device.raw")
        # Each entry opens the device anew: append, so that every entry stays.
        saver = self.start("/s", env={
            "ZENLITH_ALSA_DEVICE": "file:'|cat >>%s',raw" % device,
            "ZENLITH_MCI_AUDIO_SINK": "fakesink"})
        self.wait_drawn(saver)

        def size():
            return os.path.exists(device) and os.path.getsize(device) >= len(expected)
        wait_until(size, 90, step=0.2)
        self.assert_runs(saver, 0.5)
        run_x("xdotool", "key", "space")
        self.assert_ends(saver, 0)
        with open(device, "rb") as f:
            played = f.read()
        self.assertEqual(len(played), len(expected))
        self.assertTrue(played == expected, "the device got other samples")
        self.assertEqual(self.stderr_text(), "")

    def test_a_sound_device_that_does_not_open_leaves_the_picture(self):
        # The picture goes on; the music, unheard, and the reason said once.
        data = os.path.join(os.environ["ZENLITH_TEST_DATA"], "conformance")
        self.write_settings({"Resolution": 2})
        mode = screen_mode()
        saver = self.start("/s", "-music", "-playlist", os.path.join(data, "l3-hecommon.bit"),
                           env={"ZENLITH_ALSA_DEVICE": "no_such_device"})
        self.wait_drawn(saver)
        self.assert_runs(saver, 2.0)
        run_x("xdotool", "key", "space")
        self.assert_ends(saver, 0)
        self.assertEqual(self.stderr_text(), "Audio playback error: Could not open wave device.\n")
        self.assertEqual(screen_mode(), mode)

    def test_music_options_override_the_file(self):
        self.write_settings({"Resolution": 2, "PlayMP3": 1,
                             "Playlist": os.path.join(self.folder, "missing.lst")})
        device = os.path.join(self.folder, "device.raw")
        data = os.path.join(os.environ["ZENLITH_TEST_DATA"], "conformance")
        saver = self.start("/s", "-no-music", env={
            "ZENLITH_ALSA_DEVICE": "file:'|cat >>%s',raw" % device})
        self.wait_drawn(saver)
        run_x("xdotool", "key", "space")
        self.assert_ends(saver, 0)
        self.assertEqual(self.stderr_text(), "")
        self.assertFalse(os.path.exists(device))
        # -music with a -playlist of this run plays what the file does not name.
        saver = self.start("/s", "-music", "-playlist", os.path.join(data, "l3-hecommon.bit"),
                           env={"ZENLITH_ALSA_DEVICE": "file:'|cat >>%s',raw" % device})
        self.wait_drawn(saver)
        wait_until(lambda: os.path.exists(device) and os.path.getsize(device) > 0, 60)
        run_x("xdotool", "key", "space")
        self.assert_ends(saver, 0)
        self.assertGreater(os.path.getsize(device), 0)


class SettingsCommandTest(SaverTestCase):
    def test_set_writes_and_print_shows_the_file(self):
        result = self.cli("--set", "Background Number=3", "--set", "small-stars=200")
        self.assertEqual(result.returncode, 0, result.stderr)
        shown = self.cli("-c")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        path = os.path.join(self.config, "zenlith2", "settings.ini")
        self.assertIn("Settings file: " + path, shown.stdout)
        self.assertIn("Background Number = 3\n", shown.stdout)
        self.assertIn("Small Star Number = 200\n", shown.stdout)
        self.assertIn("Large Star Number = 4\n", shown.stdout)
        with open(path) as f:
            text = f.read()
        self.assertIn('"Background Number"=dword:00000003', text)
        self.assertIn('"Small Star Number"=dword:000000c8', text)

    def test_set_refuses_what_the_dialog_would_not_offer(self):
        for assignment in ["Small Star Number=250", "Resolution=5", "Nonsense=1", "PlayMP3"]:
            result = self.cli("--set", assignment)
            self.assertNotEqual(result.returncode, 0, assignment)
            self.assertTrue(result.stderr.strip(), assignment)
        self.assertFalse(os.path.exists(os.path.join(self.config, "zenlith2", "settings.ini")))

    def test_a_damaged_file_gives_defaults_says_so_and_survives(self):
        path = self.write_settings(
            {"Background Number": 2},
            raw_lines=['"Small Star Number"=dword:12', "\x01\x02garbage", '"Resolution"=dword:'])
        with open(path, "rb") as f:
            before = f.read()
        shown = self.cli("-c")
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("Background Number = 2\n", shown.stdout)
        self.assertIn("Small Star Number = 300\n", shown.stdout)
        self.assertIn("Resolution = 3\n", shown.stdout)
        self.assertEqual(shown.stderr.count("cannot read"), 3, shown.stderr)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before)
        # A write keeps the damaged lines as they are.
        self.assertEqual(self.cli("--set", "Resolution=1").returncode, 0)
        with open(path, "rb") as f:
            after = f.read()
        self.assertIn(b"\x01\x02garbage", after)
        self.assertIn(b'"Small Star Number"=dword:12', after)
        self.assertIn(b'"Resolution"=dword:00000001', after)

    def test_run_modes_that_end_at_once(self):
        for args in (["/p", "1234"], ["-l", "1234"], ["/x"], ["/a", "55"]):
            result = self.cli(*args)
            self.assertEqual(result.returncode, 0, (args, result.stderr))
        result = self.cli("-no-such-option")
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage:", result.stderr)


def hack_description():
    """The hack description the build made from the settings catalogue."""
    build = os.environ.get("ZENLITH_BUILD_DIR", "")
    return os.path.join(build, "app", "linux", "zenlith2.xml")


def panel_controls(root):
    """Every control of the panel with the command line of each of its
    states, as XScreenSaver's settings panel writes them: a boolean's
    arg-set when ticked and arg-unset when not, a number's arg with the
    value, a select's chosen option's arg-set; a state that has no argument
    is the control's default. Yields (name, [(state, arguments)], default)."""
    for element in root.iter():
        if element.tag == "boolean":
            ticked = element.get("arg-set", "").split()
            unticked = element.get("arg-unset", "").split()
            yield element.get("id"), [(1, ticked), (0, unticked)], 0 if ticked else 1
        elif element.tag == "number":
            low, high, default = (int(element.get(k)) for k in ("low", "high", "default"))
            states = [(v, [] if v == default else element.get("arg").replace("%", str(v)).split())
                      for v in sorted({low, high, default})]
            yield element.get("id"), states, default
        elif element.tag == "select":
            states = [(option.get("id"), option.get("arg-set", "").split())
                      for option in element.iter("option")]
            default = [state for state, arguments in states if not arguments]
            yield element.get("id"), states, default[0]


class PackagingTest(SaverTestCase):
    def setUp(self):
        super().setUp()
        self.xml = hack_description()
        if not os.path.isfile(self.xml):
            self.skipTest("no hack description in the build folder")

    def xml_arguments(self):
        import xml.etree.ElementTree as ElementTree
        tree = ElementTree.parse(self.xml)
        root = tree.getroot()
        self.assertEqual(root.tag, "screensaver")
        self.assertEqual(root.get("name"), "zenlith2")
        arguments = []
        for element in root.iter():
            for attribute in ("arg", "arg-set", "arg-unset"):
                value = element.get(attribute)
                if value is None:
                    continue
                if "%" in value:
                    for bound in ("low", "high", "default"):
                        if element.get(bound) is not None:
                            arguments.append(value.replace("%", element.get(bound)))
                    if element.tag == "file":
                        arguments.append(value.replace("%", "/tmp/list.lst"))
                else:
                    arguments.append(value)
        return arguments

    def shown(self, *args, env=None):
        """The settings a run with these arguments uses, by stored name."""
        result = self.cli("-c", *args, env=env)
        self.assertEqual(result.returncode, 0, (args, result.stderr))
        return dict(line.split(" = ", 1) for line in result.stdout.splitlines() if " = " in line)

    def test_every_control_of_the_panel_works_both_ways_over_the_settings_file(self):
        import xml.etree.ElementTree as ElementTree
        root = ElementTree.parse(self.xml).getroot()
        controls = list(panel_controls(root))
        self.assertGreaterEqual(len(controls), 12)
        for name, states, default in controls:
            # Which setting the control sets: the line its states change.
            seen = {state: self.shown("-root", *arguments) for state, arguments in states}
            values = list(seen.values())
            changed = [key for key in values[0] if any(v[key] != values[0][key] for v in values)]
            if name in ("showfps", "delay"):
                # Options of the run alone (frame counter, frame rate):
                # nothing stored behind them.
                self.assertEqual(changed, [], name)
                continue
            self.assertEqual(len(changed), 1, (name, changed))
            setting = changed[0]
            for state, arguments in states:
                # The settings file holds another value than the state's...
                other = next(v[setting] for v in values if v[setting] != seen[state][setting])
                number = int(other)
                self.write_settings({setting: number if number >= 0 else number & 0xffffffff})
                # ...and XScreenSaver's run takes the panel's, both ways...
                for host, env in ((["-root"], None), (["-window-id", "0x400001"], None),
                                  ([], {"XSCREENSAVER_WINDOW": "0x400001"})):
                    self.assertEqual(self.shown(*host, *arguments, env=env)[setting],
                                     seen[state][setting], (name, state, host, env))
                # ...while a run of its own reads the file where no option is given.
                if state == default:
                    self.assertEqual(self.shown()[setting], other, (name, state))

    def test_every_option_of_the_hack_description_is_understood(self):
        arguments = self.xml_arguments()
        self.assertGreater(len(arguments), 20)
        for argument in arguments:
            # A preview request reads the options and ends at once.
            result = self.cli("/p", *argument.split())
            self.assertEqual(result.returncode, 0, (argument, result.stderr))

    def test_every_setting_option_has_a_control(self):
        import re
        usage = self.cli("-no-such-option").stderr
        options = set(re.findall(r"\[(-[a-z-]+)", usage) + re.findall(r"\| (-[a-z-]+)", usage))
        # The display mode is a full-screen run's; XScreenSaver's never are.
        options = {o for o in options if not o.startswith("--")} - {
            "-root", "-window", "-window-id", "-resolution"}
        with open(self.xml) as f:
            text = f.read()
        for option in sorted(options):
            # The dialog's defaults need only their opposite.
            opposite = "-" + option[4:] if option.startswith("-no-") else "-no-" + option[1:]
            self.assertTrue(('"%s' % option) in text or ('"%s' % opposite) in text, option)

    def test_install_puts_files_where_xscreensaver_and_man_look(self):
        build = os.environ.get("ZENLITH_BUILD_DIR")
        if not build:
            self.skipTest("no build folder given")
        destination = os.path.join(self.folder, "root")
        environment = dict(os.environ, DESTDIR=destination)
        result = subprocess.run(["cmake", "--install", build, "--prefix", "/usr"],
                                env=environment, capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        for path in ("usr/bin/zenlith2", "usr/share/xscreensaver/config/zenlith2.xml",
                     "usr/share/man/man6/zenlith2.6",
                     "usr/share/applications/screensavers/zenlith2.desktop"):
            self.assertTrue(os.path.isfile(os.path.join(destination, path)), path)
        link = os.path.join(destination, "usr/libexec/xscreensaver/zenlith2")
        self.assertEqual(os.readlink(link), "../../bin/zenlith2")
        self.assertTrue(os.path.samefile(link, os.path.join(destination, "usr/bin/zenlith2")))


if __name__ == "__main__":
    ZENLITH2 = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
