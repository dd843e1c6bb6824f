#!/usr/bin/env python3
"""zenlith-decode as a user runs it: the parts of a file joined from streams
of other rates, and the reason a file does not decode.

usage: decode_tool_test.py ZENLITH_DECODE FIXTURE_DIR
"""
import os
import subprocess
import sys
import tempfile
import unittest
import wave

DECODE = None
FIXTURES = None


def run(*args, timeout=60):
    return subprocess.run([DECODE, *args], capture_output=True, text=True, timeout=timeout)


def wav(path):
    with wave.open(path) as w:
        return w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())


class JoinedPartsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def decoded(self, name, *options):
        out = os.path.join(self.folder.name, "%s%s.wav" % (name, "".join(options)))
        result = run(os.path.join(FIXTURES, name), "-o", out, *options)
        return result, out

    def test_the_output_stops_where_another_rate_begins_and_says_so(self):
        # cat a.mp3 b.mp3 of 44.1 and 48 kHz: the WAV holds the first, the
        # exit code says that it is not the whole file, and where the rest is.
        result, out = self.decoded("joined-44-48.mp3")
        self.assertEqual(result.returncode, 3, result.stderr)
        first = os.path.getsize(os.path.join(FIXTURES, "cbr.mp3"))
        self.assertIn("the output ends at byte %d of the file, where part 2 begins: "
                      "layer 3, MPEG-1, 48000 Hz, 2 channels" % first, result.stderr)
        alone, alone_out = self.decoded("cbr.mp3")
        self.assertEqual(alone.returncode, 0, alone.stderr)
        self.assertEqual(wav(out), wav(alone_out))

    def test_each_part_decodes_as_the_file_it_was(self):
        result, out = self.decoded("joined-44-48.mp3", "--part", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        alone, alone_out = self.decoded("song48.mp3")
        rate, _, _ = wav(out)
        self.assertEqual(rate, 48000)
        self.assertEqual(wav(out), wav(alone_out))

    def test_a_part_the_file_does_not_have(self):
        result = run(os.path.join(FIXTURES, "joined-44-48.mp3"), "--part", "3")
        self.assertEqual(result.returncode, 3)
        self.assertIn("has 2 parts, not 3", result.stderr)


class ReasonTest(unittest.TestCase):
    def test_what_does_not_open_says_why_and_never_waits(self):
        with tempfile.TemporaryDirectory() as folder:
            fifo = os.path.join(folder, "song.mp3")
            os.mkfifo(fifo)  # no one writes to it: an open that waits would hang
            text = os.path.join(folder, "notes.mp3")
            with open(text, "w") as f:
                f.write("not a song\n")
            cases = [
                (os.path.join(folder, "missing.mp3"), "Error opening file: No such file: "),
                (folder, "Error opening file: Is a folder: "),
                (fifo, "Error opening file: Not a regular file: "),
                ("/dev/zero", "Error opening file: Not a regular file: "),
                (text, "File format error: No header found!"),
            ]
            for path, said in cases:
                with self.subTest(path=path):
                    result = run(path, timeout=30)
                    self.assertEqual(result.returncode, 1)
                    expected = said + path if said.endswith(": ") else said
                    self.assertEqual(result.stderr.strip(), expected)


if __name__ == "__main__":
    DECODE, FIXTURES = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=2)
