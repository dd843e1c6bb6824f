#!/usr/bin/env python3
"""What a release gives a user: every program's --help and --version, the
Debian package that cpack makes (installed into a dpkg root of its own, run,
removed), and the Windows zip with its saver's version resource.

usage: release_test.py [unittest arguments, e.g. a test class]
Environment: ZENLITH_VERSION, ZENLITH_PROGRAMS (the programs' paths, ':'
between them), ZENLITH_BUILD_DIR (the native build), ZENLITH_WINDOWS_BUILD_DIR
(the MinGW build, optional), ZENLITH_SANITIZED (ON in sanitizer builds).
"""
import binascii
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

VERSION = os.environ.get("ZENLITH_VERSION", "")
PROGRAMS = [p for p in os.environ.get("ZENLITH_PROGRAMS", "").split(":") if p]
BUILD = os.environ.get("ZENLITH_BUILD_DIR", "")
WINDOWS_BUILD = os.environ.get("ZENLITH_WINDOWS_BUILD_DIR", "")
SANITIZED = os.environ.get("ZENLITH_SANITIZED", "OFF").upper() in ("ON", "1", "TRUE")

# What the package holds, below /usr.
PACKAGE_FILES = [
    "bin/zenlith2", "bin/zenlith-decode", "bin/zenlith-playlist", "bin/zenlith-snapshot",
    "libexec/xscreensaver/zenlith2",
    "share/xscreensaver/config/zenlith2.xml",
    "share/applications/screensavers/zenlith2.desktop",
    "share/man/man6/zenlith2.6.gz", "share/man/man1/zenlith-decode.1.gz",
    "share/man/man1/zenlith-playlist.1.gz", "share/man/man1/zenlith-snapshot.1.gz",
    "share/doc/zenlith2/copyright", "share/doc/zenlith2/changelog.gz",
]


def run(*args, **kwargs):
    return subprocess.run(list(args), capture_output=True, text=True, timeout=300, **kwargs)


def cpack(build, generator, folder):
    """The package cpack makes of a build, made into folder."""
    made = run("cpack", "-G", generator, "-B", folder, "--config",
               os.path.join(build, "CPackConfig.cmake"))
    if made.returncode != 0:
        raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
    return made


class ProgramAnswersTest(unittest.TestCase):
    def test_help_version_and_unknown_options(self):
        self.assertTrue(PROGRAMS, "no programs given")
        for path in PROGRAMS:
            name = os.path.basename(path)
            cases = [
                # arguments, exit code, what standard output and error hold
                (["--help"], 0, "usage: " + name, ""),
                (["--version"], 0, "%s %s\n" % (name, VERSION), ""),
                (["--no-such-option"], 2, "", "usage: " + name),
            ]
            for args, code, out, err in cases:
                with self.subTest(program=name, args=args):
                    result = run(path, *args, env=dict(os.environ, DISPLAY=""))
                    self.assertEqual(result.returncode, code, result.stderr)
                    if args == ["--version"]:
                        self.assertEqual(result.stdout, out)
                    elif out:
                        self.assertIn(out, result.stdout)
                    else:
                        self.assertEqual(result.stdout, "")
                    if err:
                        self.assertIn(err, result.stderr)
                    else:
                        self.assertEqual(result.stderr, "")


@unittest.skipUnless(BUILD and shutil.which("cpack") and shutil.which("dpkg"),
                     "needs the native build, cpack and dpkg")
class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zenlith-deb-")
        cpack(BUILD, "DEB", cls.folder)
        cls.deb = os.path.join(cls.folder, "zenlith2_%s_amd64.deb" % VERSION)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def field(self, name):
        return run("dpkg-deb", "--field", self.deb, name).stdout.strip()

    def test_control_fields(self):
        self.assertTrue(os.path.isfile(self.deb), os.listdir(self.folder))
        self.assertEqual(self.field("Package"), "zenlith2")
        self.assertEqual(self.field("Version"), VERSION)
        self.assertEqual(self.field("Architecture"), "amd64")
        self.assertEqual(self.field("Suggests"), "xscreensaver")
        # Computed from the libraries the programs link.
        depends = self.field("Depends")
        for library in ("libc6", "libx11-6", "libxrandr2", "libasound2", "libgstreamer1.0-0",
                        "libpng16-16"):
            self.assertIn(library, depends)

    def test_contents(self):
        listing = run("dpkg-deb", "--contents", self.deb).stdout.splitlines()
        paths = {line.split()[5][len("./usr/"):]: line for line in listing}
        self.assertTrue(all(line.split()[5].startswith("./usr/") for line in listing), listing)
        for path in PACKAGE_FILES:
            self.assertIn(path, paths)
        self.assertIn("-> ../../bin/zenlith2", paths["libexec/xscreensaver/zenlith2"])

    def test_installs_runs_and_removes_leaving_nothing(self):
        # A dpkg root of its own, so that the machine's /usr and its package
        # database stay as they are. It knows the packages named in Depends
        # as the machine has them, so dpkg checks the dependencies for real.
        root = os.path.join(self.folder, "root")
        admin = os.path.join(root, "var", "lib", "dpkg")
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, sub), exist_ok=True)
        os.makedirs(os.path.join(root, "var", "log"), exist_ok=True)
        with open(os.path.join(admin, "status"), "w") as f:
            f.write(self.dependency_status(admin))
        open(os.path.join(admin, "available"), "w").close()
        before = self.tree(root)
        dpkg = ["dpkg", "--root=" + root] + ([] if os.geteuid() == 0 else ["--force-not-root"])

        installed = run(*dpkg, "--install", self.deb)
        self.assertEqual(installed.returncode, 0, installed.stdout + installed.stderr)
        listed = run(*dpkg, "--listfiles", "zenlith2").stdout.split()
        for path in PACKAGE_FILES:
            self.assertIn("/usr/" + path, listed)
            self.assertTrue(os.path.lexists(os.path.join(root, "usr", path)), path)
        for program in ("usr/bin/zenlith2", "usr/libexec/xscreensaver/zenlith2"):
            answer = run(os.path.join(root, program), "--version")
            self.assertEqual((answer.returncode, answer.stdout), (0, "zenlith2 %s\n" % VERSION))

        removed = run(*dpkg, "--remove", "zenlith2")
        self.assertEqual(removed.returncode, 0, removed.stdout + removed.stderr)
        purged = run(*dpkg, "--purge", "zenlith2")
        self.assertEqual(purged.returncode, 0, purged.stdout + purged.stderr)
        self.assertNotEqual(run(*dpkg, "--status", "zenlith2").returncode, 0)
        left = {p for p in self.tree(root) - before if not p.startswith("var/")}
        self.assertEqual(left, set())

    @unittest.skipIf(SANITIZED, "sanitizer builds are no release")
    @unittest.skipUnless(shutil.which("lintian"), "needs lintian")
    def test_lintian_finds_no_errors(self):
        checked = run("lintian", "--no-tag-display-limit", self.deb)
        tags = [line for line in checked.stdout.splitlines() if line[:2] in ("E:", "W:")]
        print("\n".join(tags) or "lintian: no errors, no warnings")
        self.assertEqual([t for t in tags if t.startswith("E:")], [])

    def dependency_status(self, admin):
        """The machine's status entries of the packages the package depends on."""
        names = set()
        for alternatives in self.field("Depends").split(","):
            for choice in alternatives.split("|"):
                names.add(choice.split("(")[0].strip())
        entries = []
        with open("/var/lib/dpkg/status") as f:
            for entry in f.read().split("\n\n"):
                fields = dict(line.split(": ", 1) for line in entry.splitlines()
                              if ": " in line and not line.startswith(" "))
                installed = fields.get("Status", "").endswith(" installed")
                if fields.get("Package") in names and installed:
                    entries.append(entry.strip() + "\n")
                    for list_name in (fields["Package"],
                                      fields["Package"] + ":" + fields.get("Architecture", "")):
                        open(os.path.join(admin, "info", list_name + ".list"), "w").close()
        return "\n".join(entries)

    @staticmethod
    def tree(root):
        found = set()
        for folder, dirs, files in os.walk(root):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(folder, name), root))
        return found


@unittest.skipUnless(WINDOWS_BUILD and shutil.which("cpack"), "needs the MinGW build")
class WindowsZipTest(unittest.TestCase):
    TOP = "zenlith2-%s-windows-x64/" % VERSION

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="zenlith-zip-")
        cpack(WINDOWS_BUILD, "ZIP", cls.folder)
        cls.zip = zipfile.ZipFile(os.path.join(cls.folder, cls.TOP[:-1] + ".zip"))
        cls.scr = pe_resources.PeFile(cls.zip.read(cls.TOP + "zenlith2.scr"))

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_contents(self):
        self.assertEqual(sorted(n for n in self.zip.namelist() if not n.endswith("/")),
                         [self.TOP + "LICENSE.txt", self.TOP + "README.txt",
                          self.TOP + "zenlith2.scr"])
        readme = self.zip.read(self.TOP + "README.txt").decode("ascii")
        self.assertNotIn("\n", readme.replace("\r\n", ""), "README.txt without CR LF")
        for heading in ("Install\r\n", "Settings\r\n", "Uninstall\r\n", VERSION):
            self.assertIn(heading, readme)
        self.assertIn("MIT License", self.zip.read(self.TOP + "LICENSE.txt").decode("ascii"))

    def test_saver_is_stripped_and_links_its_debug_information(self):
        self.assertEqual([s for s in self.scr.sections if s.startswith(".debug")], [])
        link = self.scr.section_data(".gnu_debuglink")
        name = link[:link.index(b"\0")].decode()
        self.assertEqual(name, "zenlith2.scr.debug")
        crc = int.from_bytes(link[(len(name) + 4) & ~3:][:4], "little")
        with open(os.path.join(WINDOWS_BUILD, "release", name), "rb") as f:
            debug = f.read()
        self.assertEqual(binascii.crc32(debug), crc)
        self.assertIn(".debug_info", pe_resources.PeFile(debug).sections)

    def test_version_resource(self):
        info = pe_resources.version_info(self.scr)
        self.assertIsNotNone(info, "no version resource")
        numbers = tuple(int(n) for n in VERSION.split(".")) + (0,) * (4 - len(VERSION.split(".")))
        self.assertEqual(info["FileVersion"], numbers)
        self.assertEqual(info["ProductVersion"], numbers)
        strings = info["strings"]
        for name, value in (("FileDescription", "Zenlith2 GL"), ("ProductName", "Zenlith2 GL"),
                            ("FileVersion", VERSION), ("ProductVersion", VERSION),
                            ("OriginalFilename", "zenlith2.scr")):
            self.assertEqual(strings.get(name), value, name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
