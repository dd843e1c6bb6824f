#!/usr/bin/env python3
"""The layer table of docs/ARCHITECTURE.md against the sources.

The table names, for each folder, the folders it may use. Every include of
the product's code, every link between its CMake targets and every
operating-system header must keep to it: no include from a folder to one it
may not use, an include only where the CMake targets link what it needs, and
the system's headers only in the backends and the programs of that system.
usage: layer_order_test.py [SOURCE_DIR]
"""
import os
import re
import sys
import unittest

SOURCE_DIR = os.path.abspath(
    sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SOURCE_SUFFIXES = (".h", ".cpp", ".rc")

# Headers that are neither the C++ library's nor an operating system's: the
# OpenGL 1.1 and GLU the scene is written for, and the PNG library of the
# snapshot tool.
PORTABLE_HEADERS = {"GL/gl.h", "GL/glu.h", "png.h"}
# Which system each folder of system code is for: its headers stay there.
SYSTEM_OF_FOLDER = {"win32": "windows", "linux": "linux"}
WINDOWS_HEADERS = re.compile(
    r"^(windows|mmsystem|commctrl|commdlg|shellapi|shlobj|shlwapi|winuser|wingdi)\.h$", re.I)
# The display, sound and media systems of the Linux backends.
LINUX_HEADERS = re.compile(r"^(X11|GL/glx|EGL|alsa|gst|glib)\b")


def read_layers(text):
    """The layer table: {folder: set of folders it names as used}.
    "everything below" in the uses column stands for the folders of every
    later row."""
    section = text.split("\n## Layers", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        folders = [f.rstrip("/") for f in re.findall(r"`([a-z0-9_/]+/)`", cells[0])]
        uses = {f.rstrip("/") for f in re.findall(r"`([a-z0-9_/]+/)`", cells[2])}
        rows.append((folders, uses, cells[2].strip() == "everything below"))
    table = {}
    for number, (folders, uses, everything) in enumerate(rows):
        below = {f for later, _, _ in rows[number + 1:] for f in later}
        for folder in folders:
            table[folder] = below if everything else uses
    return table


def reachable(graph, start):
    seen = set()
    todo = [start]
    while todo:
        node = todo.pop()
        for other in graph.get(node, ()):
            if other not in seen:
                seen.add(other)
                todo.append(other)
    return seen


def folder_of(path, table):
    """The table's folder that holds path (the longest that matches)."""
    best = None
    for folder in table:
        if (path == folder or path.startswith(folder + "/")) and (
                best is None or len(folder) > len(best)):
            best = folder
    return best


def product_files(table):
    for folder in sorted(table):
        top = os.path.join(SOURCE_DIR, folder)
        for directory, subdirectories, names in os.walk(top):
            subdirectories.sort()
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.relpath(os.path.join(directory, name), SOURCE_DIR)
                    if folder_of(path, table) == folder:
                        yield path


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def includes(path):
    with open(os.path.join(SOURCE_DIR, path), encoding="utf-8", errors="replace") as source:
        return INCLUDE.findall(source.read())


def system_of(path):
    for part in path.split("/"):
        if part in SYSTEM_OF_FOLDER:
            return SYSTEM_OF_FOLDER[part]
    return None


def header_system(header):
    """None for the C++ library's headers and the portable libraries';
    "windows" or "linux" for one system's; "any" for the C runtime's and
    POSIX's, which either system's code may use."""
    if header in PORTABLE_HEADERS or ("." not in header and "/" not in header):
        return None
    if WINDOWS_HEADERS.search(header):
        return "windows"
    return "linux" if LINUX_HEADERS.search(header) else "any"


SYSTEMS = ("windows", "linux")


def read_cmake_targets():
    """{target: (folder of its CMake file, source files, systems)} and
    {target: set of linked targets}, of the product's CMake files. A target
    inside if(WIN32) or if(NOT WIN32), or in a system's folder, is that
    system's."""
    targets = {}
    links = {}
    for directory, subdirectories, names in os.walk(SOURCE_DIR):
        relative = os.path.relpath(directory, SOURCE_DIR)
        subdirectories[:] = sorted(d for d in subdirectories
                                   if not d.startswith(".") and d != "build" and
                                   not (relative == "." and d == "tests"))
        if "CMakeLists.txt" not in names:
            continue
        with open(os.path.join(directory, "CMakeLists.txt"), encoding="utf-8") as cmake:
            text = re.sub(r"#[^\n]*", "", cmake.read())
        here = "" if relative == "." else relative
        base = {system_of(here)} if system_of(here) else set(SYSTEMS)
        conditions = []  # the systems of each open if()
        for command, body in re.findall(r"\b([a-z_]+)\s*\(([^)]*)\)", text):
            words = body.split()
            if command == "if":
                if words[:1] == ["WIN32"]:
                    conditions.append({"windows"})
                elif words[:2] == ["NOT", "WIN32"]:
                    conditions.append({"linux"})
                else:
                    conditions.append(set(SYSTEMS))
                continue
            if command == "else" and conditions:
                conditions[-1] = set(SYSTEMS) - conditions[-1] if len(conditions[-1]) == 1 \
                    else conditions[-1]
                continue
            if command == "endif" and conditions:
                conditions.pop()
                continue
            if command not in ("add_library", "add_executable", "target_sources",
                               "target_link_libraries") or not words:
                continue
            systems = set(base)
            for condition in conditions:
                systems &= condition
            name = words[0]
            if command in ("add_library", "add_executable"):
                targets.setdefault(name, [here, set(), set()])[2].update(systems)
            if command == "target_link_libraries":
                links.setdefault(name, set()).update(
                    w for w in words[1:] if re.fullmatch(r"zenlith[a-z0-9_-]*", w))
            else:
                for word in words[1:]:
                    if word.endswith((".cpp", ".rc")) and "$" not in word:
                        source = os.path.normpath(os.path.join(here, word))
                        targets.setdefault(name, [here, set(), set()])[1].add(source)
    return targets, links


class LayerOrderTest(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(SOURCE_DIR, "docs", "ARCHITECTURE.md"), encoding="utf-8") as doc:
            cls.table = read_layers(doc.read())
        cls.files = list(product_files(cls.table))
        cls.targets, cls.links = read_cmake_targets()

    def test_the_table_names_the_product_folders_and_has_no_cycle(self):
        self.assertIn("platform", self.table)
        for folder, uses in self.table.items():
            with self.subTest(folder=folder):
                self.assertTrue(os.path.isdir(os.path.join(SOURCE_DIR, folder)), folder)
                for used in uses:
                    self.assertIn(used, self.table, "%s uses %s, which has no row" % (folder, used))
                self.assertNotIn(folder, reachable(self.table, folder), "a cycle through " + folder)
        for top in ("app", "mpegaudio", "platform", "player", "playlist", "resources", "scene",
                    "settings", "shell", "tools"):
            for directory, _, names in os.walk(os.path.join(SOURCE_DIR, top)):
                path = os.path.relpath(directory, SOURCE_DIR)
                if any(n.endswith(SOURCE_SUFFIXES) for n in names):
                    self.assertIsNotNone(folder_of(path, self.table),
                                         "%s is in no row of the table" % path)

    def test_no_include_against_the_layer_order(self):
        against = []
        for path in self.files:
            mine = folder_of(path, self.table)
            allowed = reachable(self.table, mine) | {mine}
            for kind, header in includes(path):
                if kind != '"' or "/" not in header:
                    continue
                theirs = folder_of(header, self.table)
                if theirs is None:
                    continue  # generated in the build tree
                if theirs not in allowed:
                    against.append("%s includes %s (%s/ may not use %s/)" %
                                   (path, header, mine, theirs))
                elif None not in (system_of(path), system_of(header)) and \
                        system_of(path) != system_of(header):
                    against.append("%s includes another system's %s" % (path, header))
        print("includes against the layer order: %d" % len(against))
        self.assertEqual(against, [], "\n".join(against))

    def test_system_headers_only_in_that_systems_code(self):
        misplaced = []
        for path in self.files:
            for kind, header in includes(path):
                wanted = header_system(header) if kind == "<" else None
                if wanted is not None and (system_of(path) is None or
                                           wanted not in ("any", system_of(path))):
                    misplaced.append("%s includes <%s>" % (path, header))
        self.assertEqual(misplaced, [], "\n".join(misplaced))

    def test_cmake_links_follow_the_table_and_carry_every_include(self):
        folder_of_target = {}
        for name, (cmake_folder, sources, _) in self.targets.items():
            folder = folder_of(cmake_folder, self.table)
            # Interface targets (the system's GL libraries) hold no code of ours.
            if folder is not None and sources:
                folder_of_target[name] = folder
        wrong = []
        for name, linked in sorted(self.links.items()):
            mine = folder_of_target.get(name)
            if mine is None:
                continue
            allowed = reachable(self.table, mine) | {mine}
            for other in sorted(linked):
                theirs = folder_of_target.get(other)
                if theirs is not None and theirs not in allowed:
                    wrong.append("%s (%s/) links %s (%s/)" % (name, mine, other, theirs))
        # An include from one folder to another needs, on each system the
        # including file is built for, a link (at any depth) from its target
        # to a target made in the other folder, where that has one there.
        made_in = {}
        built_in = {}
        for name, (cmake_folder, sources, systems) in self.targets.items():
            for source in sources:
                built_in.setdefault(source, set()).add(name)
                folder = folder_of(source, self.table)
                for system in systems if folder is not None else ():
                    made_in.setdefault((folder, system), set()).add(name)

        def targets_of(path):
            stem = os.path.splitext(path)[0]
            found = built_in.get(path) or built_in.get(stem + ".cpp")
            if not found:
                here = os.path.dirname(path)
                found = {t for source, ts in built_in.items()
                         if os.path.dirname(source) == here for t in ts}
            return found or set()

        for path in self.files:
            mine = folder_of(path, self.table)
            for target in sorted(targets_of(path)):
                reached = reachable(self.links, target) | {target}
                for kind, header in includes(path):
                    theirs = folder_of(header, self.table) if kind == '"' else None
                    if theirs is None or theirs == mine:
                        continue
                    for system in sorted(self.targets[target][2]):
                        wanted = made_in.get((theirs, system), set())
                        if wanted and not wanted & reached:
                            wrong.append("%s includes %s, but %s (%s) links no target of %s/" %
                                         (path, header, target, system, theirs))
        self.assertEqual(wrong, [], "\n".join(wrong))


if __name__ == "__main__":
    unittest.main(verbosity=2)
