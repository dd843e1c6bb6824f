#!/usr/bin/env python3
"""zenlith2's music as a user hears it: through ALSA's pulse plugin into a
PulseAudio server of the test's own, whose null sink's monitor is recorded.

usage: pulse_playback_test.py ZENLITH2 ZENLITH_DECODE [unittest arguments]
The saver cases run in a window on a virtual display of their own. Every wait
is bounded; every process the test starts ends with it, even when the test is
killed.
"""
import array
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
sys.path.insert(0, os.path.join(ROOT, "tools", "screenshot"))
import xvfb  # noqa: E402
import xwd_to_png  # noqa: E402

ZENLITH2 = None
ZENLITH_DECODE = None
RATE = 44100
FRAME = 1152  # samples per channel of an MPEG-1 Layer III frame
BYTES_PER_SECOND = RATE * 4
# PulseAudio's own (its default nice level is -11).
PLAYER_NICENESS = -11


def wait_until(predicate, timeout, step=0.02):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def ms(samples_or_bytes, unit=4):
    return samples_or_bytes / unit / RATE * 1000


class PulseTestCase(unittest.TestCase):
    """A private PulseAudio server with a null sink, kept running by a stream
    of zeros (so that silence between our streams is recorded too), and a
    recording of the sink's monitor."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zenlith-pulse-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime,
                        PULSE_SERVER="unix:" + os.path.join(self.runtime, "pulse", "native"),
                        ZENLITH_ALSA_DEVICE="pulse")
        self.env.pop("DISPLAY", None)
        self.processes = []
        self.start_server("recording.raw")

    def start_server(self, recording):
        """The server, its stream of zeros and the recording of its monitor."""
        self.server = self.spawn(
            ["pulseaudio", "--daemonize=no", "--exit-idle-time=-1", "-n", "--use-pid-file=no",
             "--load=module-null-sink sink_name=zenlith_null rate=%d" % RATE,
             "--load=module-native-protocol-unix", "--log-target=stderr"])
        started = wait_until(lambda: subprocess.run(
            ["pactl", "info"], env=self.env, capture_output=True).returncode == 0, 20, 0.1)
        self.assertTrue(started, "pulseaudio did not start")
        subprocess.run(["pactl", "set-default-sink", "zenlith_null"], env=self.env, check=True)
        raw = ["--raw", "--rate=%d" % RATE, "--channels=2", "--format=s16le"]
        # At a short latency, as a sound card runs: the null sink renders as
        # far ahead as its streams allow, and its monitor gets it then.
        self.zeros = self.spawn(["pacat", "--playback", "--latency-msec=50", "-d",
                                 "zenlith_null"] + raw + ["/dev/zero"])
        self.recording = os.path.join(self.folder, recording)
        with open(self.recording, "wb") as out:
            self.recorder = self.spawn(["parec", "--latency-msec=20", "-d",
                                        "zenlith_null.monitor"] + raw, stdout=out)
        time.sleep(0.3)

    def stop_server(self):
        """The server ends, as when a user or the desktop stops it."""
        self.server.terminate()
        self.server.wait(timeout=30)
        for process in (self.zeros, self.recorder):
            process.kill()
            process.wait(timeout=30)

    def tearDown(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                if process is self.server:
                    os.kill(process.pid, signal.SIGCONT)
                process.kill()
                process.wait(timeout=30)
        shutil.rmtree(self.folder, ignore_errors=True)

    def spawn(self, args, stdout=subprocess.DEVNULL, env=None, stderr=subprocess.DEVNULL):
        # Killed with the test whatever way it ends (a frozen server too).
        process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL"] + args, env=env or self.env,
                                   stdout=stdout, stderr=stderr)
        self.processes.append(process)
        return process

    def spawn_player(self, args, env=None, stderr=subprocess.DEVNULL):
        """zenlith2 at the priority of a sound server, where the test may
        give it (as root): on a busy machine what is heard then keeps to the
        player's own timing, not to what the other processes leave it (a
        stream that runs dry, an entry that starts late)."""
        def raise_priority():
            try:
                os.nice(PLAYER_NICENESS - os.nice(0))
            except OSError:
                pass
        # What is heard, in real time: the sanitizer build's leak check of
        # the player is the end-to-end test's, whose whole stacks (see the
        # tests' CMake file) would slow GStreamer too much here.
        env = dict(env or self.env)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", ZENLITH2] + args,
                                   env=env, stdout=subprocess.DEVNULL,
                                   stderr=stderr, preexec_fn=raise_priority)
        self.processes.append(process)
        return process

    def recorded(self):
        """Ends the recording and gives what it holds."""
        time.sleep(0.3)
        self.recorder.send_signal(signal.SIGINT)
        self.recorder.wait(timeout=30)
        with open(self.recording, "rb") as f:
            return f.read()

    def sweep(self, name, seconds, low, high):
        path = os.path.join(self.folder, name + ".wav")
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", path, "synth",
                        str(seconds), "sine", "%d:%d" % (low, high), "vol", "0.5"], check=True)
        return path

    def encode(self, wav, name):
        """An MP3 file made by lame, and what our decoder makes of it."""
        mp3 = os.path.join(self.folder, name + ".mp3")
        subprocess.run(["lame", "--quiet", "-b", "128", wav, mp3], check=True)
        pcm = os.path.join(self.folder, name + ".pcm")
        subprocess.run([ZENLITH_DECODE, mp3, "--raw", pcm], check=True, capture_output=True)
        with open(pcm, "rb") as f:
            return mp3, f.read()

    def start_saver(self, playlist):
        """The saver in a window of a display of its own, playing the list."""
        display = xvfb.VirtualDisplay()
        name = display.start()
        self.addCleanup(display.stop)
        env = dict(self.env, DISPLAY=name, XDG_CONFIG_HOME=os.path.join(self.folder, "config"))
        env.pop("XSCREENSAVER_WINDOW", None)
        # Mesa's driver, unloaded at the display's close, reads as leaked.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        # The display's close waits for Mesa's shader cache writer, which on a
        # busy machine can take a second: the stops timed here are the player's.
        env["MESA_SHADER_CACHE_DISABLE"] = "true"
        return self.spawn_player(["-window", "-small-stars", "50", "-music", "-playlist",
                                  playlist], env=env)

    def stream_open(self):
        """Whether the player's stream is on the server (the sound starts)."""
        listed = subprocess.run(["pactl", "list", "sink-inputs"], env=self.env,
                                capture_output=True, text=True).stdout
        return "zenlith2" in listed

    def stop_and_time(self, process):
        """SIGTERM, then the milliseconds until the process has ended."""
        start = time.monotonic()
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.fail("the saver did not end within 30 s of SIGTERM")
        return (time.monotonic() - start) * 1000


def find(haystack, needle_bytes, start=0):
    at = haystack.find(needle_bytes, start)
    while at >= 0 and at % 4:
        at = haystack.find(needle_bytes, at + 1)
    return at


def first_heard(recording, pcm, start):
    """The offset into pcm, a stream that starts at byte start of the
    recording, from which on the recording must hold it: the recording may
    begin after the stream did, and a stream's first stretch may miss the
    monitor (the sink renders ahead of time and mixes a new stream into what
    it renders next; the monitor has silence there). The first sample after
    that silence is where the comparison starts."""
    offset = max(-start, 0)
    while offset < len(pcm) and recording[start + offset:start + offset + 4] == bytes(4):
        offset += 4
    return offset


def silence_inserted(recording, pcm, at):
    """Whether the recording from at holds pcm sample for sample, but for
    silence the server may have put in where a loaded machine let the stream
    run dry. Gives the silence inserted (in bytes), or None where the
    recording holds anything else."""
    position, offset, inserted = at, 0, 0
    while offset < len(pcm):
        n = min(4096, len(pcm) - offset)
        if recording[position:position + n] == pcm[offset:offset + n]:
            position += n
            offset += n
            continue
        while recording[position:position + 4] == pcm[offset:offset + 4]:
            position += 4
            offset += 4
        # A sample that differs: only silence, followed by that sample, may stand there.
        start = position
        while recording[position:position + 4] == bytes(4):
            position += 4
        if position == start or recording[position:position + 4] != pcm[offset:offset + 4]:
            return None
        inserted += position - start
    return inserted


class GaplessTest(PulseTestCase):
    def test_entries_cut_from_one_signal_play_as_one(self):
        # A sweep cut into four pieces whose frame counts are no multiples
        # of 32, each encoded on its own.
        source = self.sweep("sweep", 7.3, 200, 2000)
        with wave.open(source) as w:
            frames = w.readframes(w.getnframes())
        cuts = [0, int(FRAME * 45.5) * 4, int(FRAME * 115.8) * 4, int(FRAME * 155.5) * 4,
                len(frames)]
        mp3s, decoded = [], []
        for k in range(4):
            piece = os.path.join(self.folder, "piece%d.wav" % k)
            with wave.open(piece, "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(frames[cuts[k]:cuts[k + 1]])
            mp3, pcm = self.encode(piece, "piece%d" % k)
            self.assertNotEqual(len(pcm) // 4 // FRAME % 32, 0)
            mp3s.append(mp3)
            decoded.append(pcm)
        playlist = os.path.join(self.folder, "sweep.lst")
        with open(playlist, "w") as f:
            f.write("".join(path + "\n" for path in mp3s))
        player = self.spawn_player(["--play", playlist])
        self.assertEqual(player.wait(timeout=60), 0)
        recording = self.recorded()

        # Where each entry lies in the recording: a stretch from its middle,
        # found exactly, gives its first byte.
        starts = []
        for k, pcm in enumerate(decoded):
            probe_at = len(pcm) // 2 // 4 * 4
            at = find(recording, pcm[probe_at:probe_at + 8000])
            self.assertGreaterEqual(at, 0, "entry %d was not heard as decoded" % k)
            starts.append(at - probe_at)
        gaps = [ms(starts[k] - starts[k - 1] - len(decoded[k - 1])) for k in range(1, 4)]
        print("silence between entries: " + ", ".join("%.2f ms" % g for g in gaps))
        for k, gap in enumerate(gaps):
            self.assertLessEqual(abs(gap), 5.0, "between entries %d and %d" % (k, k + 1))
        # From early in the first entry to the end of the last, the
        # recording is the entries joined, sample for sample.
        joined = b"".join(decoded)
        skipped = first_heard(recording, joined, starts[0])
        self.assertLess(skipped, BYTES_PER_SECOND // 5, "the first entry's start was not heard")
        inserted = silence_inserted(recording, joined[skipped:], starts[0] + skipped)
        self.assertIsNotNone(inserted, "the recording differs")
        self.assertLess(inserted, BYTES_PER_SECOND // 2, "the server ran dry too long")


    def test_a_wave_entry_follows_an_mp3_entry_at_once(self):
        # The MPEG entry through ALSA, the wave file through GStreamer: the
        # wave starts when the MPEG sound has been heard.
        mp3, pcm = self.encode(self.sweep("first", 1.5, 300, 900), "first")
        wav = self.sweep("second", 1.0, 900, 300)
        with wave.open(wav) as w:
            second = w.readframes(w.getnframes())
        playlist = os.path.join(self.folder, "mixed.lst")
        with open(playlist, "w") as f:
            f.write(mp3 + "\n" + wav + "\n")
        player = self.spawn_player(["--play", playlist])
        self.assertEqual(player.wait(timeout=60), 0)
        recording = self.recorded()
        probe_at = len(pcm) // 2 // 4 * 4
        first_at = find(recording, pcm[probe_at:probe_at + 8000])
        self.assertGreaterEqual(first_at, 0, "the MPEG entry was not heard as decoded")
        end_of_first = first_at - probe_at + len(pcm)
        probe_at = len(second) // 2 // 4 * 4
        second_at = find(recording, second[probe_at:probe_at + 8000], end_of_first)
        self.assertGreaterEqual(second_at, 0, "the wave entry was not heard")
        gap = ms(second_at - probe_at - end_of_first)
        print("the wave entry followed the MPEG entry's last sample after %.1f ms" % gap)
        self.assertGreaterEqual(gap, -5.0)
        self.assertLess(gap, 300.0)


class LongPathTest(PulseTestCase):
    def test_a_list_at_a_long_path_is_heard_stored_or_wrapped_by_a_panel(self):
        # A list 200 characters down a path with spaces and letters beyond
        # ASCII, its entry beside it.
        folder = os.path.join(self.folder, "Test T\u00f6ne \u2013 Gapless Sweep")
        while len(os.path.join(folder, "a rather long folder", "tone list.m3u")) < 200:
            folder = os.path.join(folder, "a rather long folder")
        folder += "x" * (200 - len(os.path.join(folder, "tone list.m3u")))
        os.makedirs(folder)
        playlist = os.path.join(folder, "tone list.m3u")
        self.assertEqual(len(playlist), 200)
        mp3, pcm = self.encode(self.sweep("tone", 3.0, 300, 3000), "tone")
        shutil.move(mp3, os.path.join(folder, "tone one.mp3"))
        with open(playlist, "w", encoding="utf-8") as f:
            f.write("tone one.mp3\n")
        display = xvfb.VirtualDisplay()
        name = display.start()
        self.addCleanup(display.stop)
        env = dict(self.env, DISPLAY=name, XDG_CONFIG_HOME=os.path.join(self.folder, "config"))
        env.pop("XSCREENSAVER_WINDOW", None)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        stored = subprocess.run([ZENLITH2, "--set", "Playlist=" + playlist, "--set", "PlayMP3=1"],
                                env=env, capture_output=True, text=True, timeout=60)
        self.assertEqual(stored.returncode, 0, stored.stderr)
        # As stored, and as XScreenSaver's panel hands a long line over: the
        # space where it broke the line comes back as tabs and spaces.
        wrapped = playlist.replace(" ", "\t      \t\t\t\t  ", 1)
        probe_at = len(pcm) // 2 // 4 * 4
        for args in (["-window"], ["-root", "-music", "-playlist", wrapped]):
            with self.subTest(args=args[:1]):
                saver = self.spawn_player(args + ["-small-stars", "50"], env=env)
                with open(self.recording, "rb") as f:
                    before = len(f.read())

                def heard():
                    with open(self.recording, "rb") as f:
                        f.seek(before)
                        return find(f.read(), pcm[probe_at:probe_at + 8000]) >= 0
                self.assertTrue(wait_until(heard, 60, 0.2), "the list was not heard")
                saver.send_signal(signal.SIGTERM)
                self.assertEqual(saver.wait(timeout=30), 0)


class StopTest(PulseTestCase):
    def heard_until(self, recording, pcm):
        """How far into the entry the recorded sound got, in bytes."""
        samples = array.array("h", recording)
        last = max((i for i in range(len(samples) - 1, -1, -1) if samples[i]), default=-1)
        if last < 0:
            return 0
        end = (last // 2 + 1) * 4
        for size in (8000, 2000, 400):
            if end >= size:
                at = find(pcm, recording[end - size:end])
                if at >= 0:
                    return at + size
        return len(pcm)

    def recorded_so_far(self, pcm):
        """How far into the entry the recording has got, in bytes."""
        with open(self.recording, "rb") as f:
            f.seek(0, os.SEEK_END)
            size = f.tell() // 4 * 4
            f.seek(max(0, size - 8000))
            tail = f.read(8000)
        if len(tail) < 8000 or not any(tail):
            return 0
        at = find(pcm, tail)
        return at + len(tail) if at >= 0 else 0

    def test_a_stop_in_the_last_second_ends_at_once_and_silences(self):
        mp3, pcm = self.encode(self.sweep("tone", 4.0, 300, 900), "tone")
        saver = self.start_saver(mp3)
        # The monitor gets the sound a little before it is heard: when it
        # has 0.7 s left, less than a second is left to hear.
        late = len(pcm) - int(0.7 * BYTES_PER_SECOND)
        self.assertTrue(wait_until(lambda: self.recorded_so_far(pcm) >= late, 60), "no sound")
        self.assertIsNone(saver.poll(), "the saver ended early")
        took = self.stop_and_time(saver)
        heard = self.heard_until(self.recorded(), pcm)
        left = (len(pcm) - heard) / BYTES_PER_SECOND * 1000
        print("stop %.0f ms before the end of the entry: the saver ended in %.0f ms"
              % (left, took))
        self.assertLess(took, 1000, "the stop waited for the sound")
        self.assertGreater(left, 50, "the entry played to its end after the stop")

    def test_a_frozen_sound_server_lets_the_saver_end(self):
        mp3, _ = self.encode(self.sweep("tone", 10.0, 300, 900), "tone")
        saver = self.start_saver(mp3)
        self.assertTrue(wait_until(self.stream_open, 60), "no sound")
        time.sleep(1.0)
        os.kill(self.server.pid, signal.SIGSTOP)
        time.sleep(0.5)
        took = self.stop_and_time(saver)
        os.kill(self.server.pid, signal.SIGCONT)
        print("with the sound server frozen, the saver ended in %.0f ms" % took)
        self.assertLess(took, 6000)
        self.assertEqual(saver.returncode, 0)


class RestartTest(PulseTestCase):
    def test_the_music_goes_on_on_a_server_that_comes_back(self):
        # Three entries of three seconds, each a sweep of its own; the server
        # goes away in the first and is back for the second.
        parts = [self.encode(self.sweep("part%d" % k, 3.0, low, low + 300), "part%d" % k)
                 for k, low in enumerate((300, 700, 1100))]
        playlist = os.path.join(self.folder, "parts.lst")
        with open(playlist, "w") as f:
            f.write("".join(mp3 + "\n" for mp3, _ in parts))
        errors_path = os.path.join(self.folder, "errors.txt")
        with open(errors_path, "wb") as errors:
            player = self.spawn_player(["--play", playlist], stderr=errors)
        self.assertTrue(wait_until(self.stream_open, 60), "no sound")
        time.sleep(0.5)
        self.stop_server()
        time.sleep(2.0)
        with open(errors_path, "rb") as f:
            said = f.read().decode(errors="replace").splitlines()

        self.start_server("recording-again.raw")
        back = time.monotonic()

        def sounding():
            with open(self.recording, "rb") as f:
                return any(f.read())
        self.assertTrue(wait_until(sounding, 30), "no sound on the server that came back")
        seconds = time.monotonic() - back
        self.assertEqual(player.wait(timeout=60), 0)
        recording = self.recorded()
        with open(errors_path, "rb") as f:
            said_at_end = f.read().decode(errors="replace").splitlines()
        print("server away 2 s: %d line(s) said (%r); sound %.2f s after the server was back"
              % (len(said), said, seconds))
        self.assertEqual(len(said), 1, said)
        self.assertIn("lost", said[0])
        self.assertEqual(said_at_end, said)
        self.assertLess(seconds, 5.0, "the player took long to play on the new server")
        # The last entry is heard whole on the new server, as decoded (the
        # server may have put silence in where a loaded machine ran dry).
        pcm = parts[2][1]
        probe_at = len(pcm) // 2 // 4 * 4
        at = find(recording, pcm[probe_at:probe_at + 8000])
        self.assertGreaterEqual(at, 0, "the last entry was not heard on the new server")
        start = at - probe_at
        self.assertGreaterEqual(start, 0, "the start of the last entry was not heard")
        inserted = silence_inserted(recording, pcm, start)
        self.assertIsNotNone(inserted, "the last entry differs from its decoding")
        self.assertLess(inserted, BYTES_PER_SECOND // 2, "the server ran dry too long")


def tone_spans(recording, frequencies, block_ms=10):
    """Where each sine tone sounds in the recording: (first sample, end
    sample, blocks heard) of its longest stretch of blocks at its frequency
    (a few blocks of another kind inside it allowed), the ends to the
    sample; None for a tone not heard."""
    samples = array.array("h", recording[:len(recording) // 4 * 4])[0::2]
    size = RATE * block_ms // 1000
    kinds = []
    for at in range(0, len(samples) - size + 1, size):
        block = samples[at:at + size]
        peak = max(max(block), -min(block))
        crossings = sum(1 for a, b in zip(block, block[1:]) if (a < 0) != (b < 0))
        kinds.append((peak, crossings * 1000 / block_ms / 2))
    spans = []
    for frequency in frequencies:
        best = run = None
        for i, (peak, f) in enumerate(kinds):
            if peak < 2000 or abs(f - frequency) > 0.1 * frequency:
                continue
            run = (run[0], i + 1, run[2] + 1) if run and i - run[1] <= 3 else (i, i + 1, 1)
            if best is None or run[2] > best[2]:
                best = run
        if best is None:
            spans.append(None)
            continue
        # To the sample: the first and last loud samples around the stretch.
        first = max(best[0] - 1, 0) * size
        while first < len(samples) and abs(samples[first]) < 1000:
            first += 1
        end = min(best[1] + 1, len(kinds)) * size
        while end > first and abs(samples[end - 1]) < 1000:
            end -= 1
        spans.append((first, end, best[2]))
    return spans


class MediaFiles(PulseTestCase):
    """Tones in the formats a library holds, made by the encoders users have."""

    FORMATS = [("flac", 440), ("ogg", 587), ("opus", 784), ("m4a", 1047), ("wav", 1397)]

    def tone(self, name, frequency, seconds=1.0):
        path = os.path.join(self.folder, name + ".wav")
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", path, "synth",
                        str(seconds), "sine", str(frequency), "vol", "0.5"], check=True)
        return path

    def encoded(self, extension, frequency):
        wav = self.tone("tone%d" % frequency, frequency)
        if extension == "wav":
            return wav
        path = os.path.join(self.folder, "tone%d.%s" % (frequency, extension))
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-i", wav, path],
                       check=True)
        return path

    def heard_in_order(self, recording, frequencies, what):
        spans = tone_spans(recording, frequencies)
        for frequency, span in zip(frequencies, spans):
            self.assertIsNotNone(span, "%s: %d Hz was not heard" % (what, frequency))
            # Each whole, but for what the monitor may miss of a stream's start.
            self.assertGreater(span[2] * 10, 800, "%s: %d Hz cut short" % (what, frequency))
        gaps = [ms(spans[k][0] - spans[k - 1][1], 1) for k in range(1, len(spans))]
        print("%s: silence between entries: %s" % (what, ", ".join("%.1f ms" % g for g in gaps)))
        for k, gap in enumerate(gaps):
            # GStreamer's sink tells of its end while the server still
            # plays its last few milliseconds, and the next stream starts.
            self.assertGreater(gap, -30.0, "%s: entries %d and %d overlap" % (what, k, k + 1))
        return gaps


class MediaTest(MediaFiles):
    """Every kind of file plays by what it is: MPEG audio through our
    decoder, the rest through GStreamer; one after the other, the silence
    between them measured."""

    def test_every_format_plays_in_list_order_through_the_command_line_player(self):
        entries = [self.encoded(extension, frequency) for extension, frequency in self.FORMATS]
        # MPEG audio under a wave file's name goes to the decoder all the same.
        mp3, pcm = self.encode(self.tone("mpeg", 1760), "mpeg")
        disguised = os.path.join(self.folder, "mpeg audio.wav")
        os.rename(mp3, disguised)
        playlist = os.path.join(self.folder, "library.lst")
        with open(playlist, "w") as f:
            f.write("".join(path + "\n" for path in entries + [disguised]))
        player = self.spawn_player(["--play", playlist], stderr=subprocess.PIPE)
        errors = player.communicate(timeout=120)[1].decode(errors="replace")
        self.assertEqual(player.returncode, 0, errors)
        frequencies = [f for _, f in self.FORMATS] + [1760]
        self.assertEqual(errors, "")
        recording = self.recorded()
        gaps = self.heard_in_order(recording, frequencies, "--play")
        # Each follows at once; how soon is the benchmark's figure (a loaded
        # machine opens files slowly).
        self.assertLess(max(gaps), 1000.0)
        probe_at = len(pcm) // 2 // 4 * 4
        self.assertGreaterEqual(find(recording, pcm[probe_at:probe_at + 8000]), 0,
                                "the disguised MPEG file was not heard as our decoder decodes it")

    def test_the_saver_plays_them_and_refuses_a_pipe_at_once(self):
        # A pipe under a wave file's name would block whoever opens it: it is
        # refused without an open, said once, and the next entry plays.
        pipe = os.path.join(self.folder, "song.wav")
        os.mkfifo(pipe, 0o600)
        entries = [pipe, self.encoded("flac", 440), self.encoded("opus", 784)]
        playlist = os.path.join(self.folder, "saver.lst")
        with open(playlist, "w") as f:
            f.write("".join(path + "\n" for path in entries))
        display = xvfb.VirtualDisplay()
        self.addCleanup(display.stop)
        env = dict(self.env, DISPLAY=display.start(),
                   XDG_CONFIG_HOME=os.path.join(self.folder, "config"))
        env.pop("XSCREENSAVER_WINDOW", None)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        errors = open(os.path.join(self.folder, "stderr.txt"), "w+")
        self.addCleanup(errors.close)
        saver = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", ZENLITH2, "-window",
                                  "-small-stars", "50", "-music", "-playlist", playlist],
                                 env=env, stdout=subprocess.DEVNULL, stderr=errors)
        self.processes.append(saver)

        def both_heard():
            with open(self.recording, "rb") as f:
                spans = tone_spans(f.read(), [440, 784])
            return spans[1] is not None and spans[1][2] >= 90
        self.assertTrue(wait_until(both_heard, 90, 0.2), "the saver's entries were not heard")
        self.assertIsNone(saver.poll(), "the saver ended early")
        took = self.stop_and_time(saver)
        self.assertLess(took, 6000)
        gaps = self.heard_in_order(self.recorded(), [440, 784], "the saver")
        self.assertLess(max(gaps), 1000.0)
        errors.seek(0)
        said = errors.read()
        self.assertEqual(said.count("\n"), 1, said)
        self.assertIn("Error opening multimedia file: Not a regular file: %s" % pipe, said)


class MediaGapBenchmark(MediaFiles):
    """The silence between media entries in a row, as heard: a figure,
    printed, never a pass or fail on time."""

    def test_silence_between_media_entries(self):
        rounds = 3
        entries, frequencies = [], []
        for k in range(rounds):
            for n, (extension, _) in enumerate(self.FORMATS):
                # Apart by more than the tolerance of tone_spans.
                frequency = round(300 * 1.25 ** (k * len(self.FORMATS) + n))
                entries.append(self.encoded(extension, frequency))
                frequencies.append(frequency)
        playlist = os.path.join(self.folder, "gaps.lst")
        with open(playlist, "w") as f:
            f.write("".join(path + "\n" for path in entries))
        player = self.spawn_player(["--play", playlist])
        self.assertEqual(player.wait(timeout=300), 0)
        spans = tone_spans(self.recorded(), frequencies)
        gaps = sorted(ms(spans[k][0] - spans[k - 1][1], 1) for k in range(1, len(spans))
                      if spans[k] and spans[k - 1])
        print("silence between %d media entries in a row (FLAC, Vorbis, Opus, AAC, WAV): "
              "median %.1f ms, largest %.1f ms, smallest %.1f ms"
              % (len(gaps) + 1, gaps[len(gaps) // 2], gaps[-1], gaps[0]))


def nonzero_span(pcm):
    """Bytes from the first sample frame that is not silent to the last."""
    samples = array.array("h", pcm)
    loud = [i for i in range(0, len(samples), 2) if samples[i] or samples[i + 1]]
    return (loud[-1] - loud[0] + 2) * 2 if loud else 0


def peak(pcm):
    samples = array.array("h", pcm)
    return max(max(samples, default=0), -min(samples, default=0))


class DamageTest(PulseTestCase):
    """Streams as they come: one that changes between mono and stereo, one
    with damage in the middle. Each plays to its end as zenlith-decode gives
    it, without a burst."""


    def play(self, path):
        """Plays the file; what zenlith-decode makes of it, and the recording."""
        decoded_path = os.path.join(self.folder, "decoded.pcm")
        subprocess.run([ZENLITH_DECODE, path, "--raw", decoded_path], check=True, capture_output=True)
        with open(decoded_path, "rb") as f:
            decoded = f.read()
        player = self.spawn_player(["--play", path])
        self.assertEqual(player.wait(timeout=60), 0)
        return decoded, self.recorded()

    def test_a_stream_that_changes_between_mono_and_stereo_plays_through(self):
        # Under a music file's name: the player hands other names to the media layer.
        path = os.path.join(self.folder, "he_mode.mp3")
        shutil.copy(os.path.join(ROOT, "tests", "data", "robustness", "l3-he_mode.bit"), path)
        decoded, recording = self.play(path)
        # Its test signal repeats every half frame, so the sound is timed by
        # where it is not silent. (The server's mixing of two different
        # channels need not be exact to the last bit.)
        heard = nonzero_span(recording)
        print("l3-he_mode: %.0f ms heard of %.0f ms, peak %d (decoded %d)"
              % (ms(heard), ms(nonzero_span(decoded)), peak(recording), peak(decoded)))
        self.assertEqual(len(decoded), 128 * FRAME * 4)
        # The first tens of milliseconds may miss the monitor (see first_heard).
        self.assertGreater(heard, nonzero_span(decoded) - BYTES_PER_SECOND // 5)
        self.assertLessEqual(heard, nonzero_span(decoded) + FRAME * 4)
        self.assertLessEqual(peak(recording), peak(decoded) + 16)

    def test_damage_in_the_middle_costs_its_frames_and_no_burst(self):
        mp3, clean = self.encode(self.sweep("tone", 4.0, 300, 3000), "tone")
        with open(mp3, "rb") as f:
            song = bytearray(f.read())
        rng = random.Random(1152)
        frame = 417  # 128 kbit/s at 44.1 kHz
        # A zeroed kilobyte, a frame's worth of junk put in, 1500 bytes of junk over the music.
        song[40 * frame + 100:40 * frame + 1100] = bytes(1000)
        song[80 * frame + 50:80 * frame + 50] = bytes(rng.getrandbits(8) for _ in range(frame))
        song[110 * frame + 7:110 * frame + 1507] = bytes(rng.getrandbits(8) for _ in range(1500))
        damaged = os.path.join(self.folder, "damaged.mp3")
        with open(damaged, "wb") as f:
            f.write(song)
        decoded, recording = self.play(damaged)
        probe_at = len(decoded) // 2 // 4 * 4
        at = find(recording, decoded[probe_at:probe_at + 8000])
        self.assertGreaterEqual(at, 0, "not heard as decoded")
        start = at - probe_at
        skipped = first_heard(recording, decoded, start)
        self.assertLess(skipped, BYTES_PER_SECOND // 5, "the start was not heard")
        inserted = silence_inserted(recording, decoded[skipped:], start + skipped)
        self.assertIsNotNone(inserted, "the recording differs from the decode")
        self.assertLess(inserted, BYTES_PER_SECOND // 2, "the server ran dry too long")
        lost = (len(clean) - len(decoded)) / 4 / FRAME
        print("damaged: %.1f frames shorter than the clean file; peak %d (clean %d)"
              % (lost, peak(recording), peak(clean)))
        # What the damage covers, about six frames, at most.
        self.assertLessEqual(abs(lost), 6)
        # The sound fades into and out of the silence at the damage, and a
        # transform's half alone may rise above the sum it belongs to; noise
        # would reach full scale.
        self.assertLessEqual(peak(recording), 1.25 * peak(clean))


class PreviewTest(PulseTestCase):
    """The saver in a window of another program's, as XScreenSaver 6 starts
    it there: its settings panel previews with "--root --window-id ID" and
    the window in XSCREENSAVER_WINDOW as well; the daemon starts the saver
    itself with "--root" and the window in XSCREENSAVER_WINDOW alone."""

    def window_lit(self, env, window):
        shot = subprocess.run(["xwd", "-silent", "-id", str(window)], env=env,
                              capture_output=True, timeout=30).stdout
        if len(shot) < 100:
            return 0
        width, height, rows = xwd_to_png.read_xwd(shot)
        lit = sum(1 for row in rows for x in range(0, len(row), 3)
                  if row[x] + row[x + 1] + row[x + 2] > 40)
        return lit / (width * height)

    def test_the_preview_never_plays_the_music_the_saver_does(self):
        display = xvfb.VirtualDisplay()
        env = dict(self.env, DISPLAY=display.start())
        self.addCleanup(display.stop)
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        title = "zenlith-preview-%d" % os.getpid()
        self.spawn(["xlogo", "-geometry", "320x240+10+10", "-title", title], env=env)
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                "^%s$" % title], env=env, capture_output=True, text=True,
                               timeout=60).stdout.split()
        self.assertTrue(found, "xlogo's window did not appear")
        window = hex(int(found[-1]))
        mp3, _ = self.encode(self.sweep("preview", 30, 300, 3000), "preview")
        env["XSCREENSAVER_WINDOW"] = window
        music = ["-music", "-repeat", "-playlist", mp3]

        preview = self.spawn_player(["--root", "--window-id", window] + music, env=env)
        drawn = wait_until(lambda: self.window_lit(env, window) > 0.5, 60, 0.5)
        self.assertTrue(drawn, "the preview drew nothing")
        # Drawing, and no stream of its own on the server for a while.
        for _ in range(30):
            self.assertFalse(self.stream_open(), "the preview plays the music")
            time.sleep(0.1)
        self.assertIsNone(preview.poll())
        self.assertLess(self.stop_and_time(preview), 30000)

        saver = self.spawn_player(["--root"] + music, env=env)
        self.assertTrue(wait_until(self.stream_open, 60, 0.1), "the saver plays no music")
        self.assertLess(self.stop_and_time(saver), 30000)


if __name__ == "__main__":
    ZENLITH2 = os.path.abspath(sys.argv[1])
    ZENLITH_DECODE = os.path.abspath(sys.argv[2])
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
