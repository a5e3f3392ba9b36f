#!/usr/bin/env python3
"""The result cache of tools/tidy: which changes make a translation unit be checked again.

Each case copies tools/tidy into a small project of its own (a header, a source, a unity file,
a .clang-tidy and a compile_commands.json), runs it twice with one change between the runs, and
reads from its first line how many units it took from the cache."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TIDY = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "..", "tools", "tidy")

CONFIG = "Checks: >\n  -*,\n  bugprone-suspicious-semicolon,\n  bugprone-suspicious-include,\n"
HEADER = "#pragma once\ninline int twice(int v) { return 2 * v; }\n"
SOURCE = '#include "a.h"\nint f(int v) {\n  return twice(v);\n}\n'
OTHER = "int g(int v) { return v + 1; }\n"
FINDING = '#include "a.h"\nint f(int v) {\n  if (v > 1);\n  return twice(v);\n}\n'


class Project:
    def __init__(self, base, unity=False, other="b.cpp"):
        self.root = os.path.join(base, "project")
        self.cache = os.path.join(base, "cache")
        self.flags = ["-std=c++20"]
        self.unity = unity
        # The sources below src/, the second one possibly in a folder of its own.
        self.sources = ("a.cpp", other)
        os.makedirs(os.path.join(self.root, "tools"))
        os.makedirs(os.path.join(self.root, "src"))
        os.makedirs(os.path.join(self.root, "build", "Unity"))
        shutil.copy(TIDY, os.path.join(self.root, "tools", "tidy"))
        self.write(".clang-tidy", CONFIG)
        self.write("src/a.h", HEADER)
        self.write("src/a.cpp", SOURCE)
        self.write("src/" + other, OTHER)
        self.write_database()

    def write(self, name, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, name)), exist_ok=True)
        with open(os.path.join(self.root, name), "w") as f:
            f.write(text)

    def write_database(self):
        build = os.path.join(self.root, "build")
        if self.unity:
            unity = os.path.join(build, "Unity", "unity_0_cxx.cxx")
            with open(unity, "w") as f:
                f.write("".join(f'#include "{self.root}/src/{n}"\n' for n in self.sources))
            files = [unity]
        else:
            files = [os.path.join(self.root, "src", n) for n in self.sources]
        entries = [{"directory": build, "file": file,
                    "command": " ".join(["/usr/bin/c++"] + self.flags + ["-o", "x.o", "-c", file])}
                   for file in files]
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump(entries, f)

    def run(self, path="src", bin_dir=None):
        """(units taken from the cache, units checked, exit status) of one run over path; bin_dir
        comes first on the PATH."""
        env = dict(os.environ, VYNORA_TIDY_CACHE=self.cache, VYNORA_JOBS="2", VYNORA_BUILD_DIR="build")
        if bin_dir:
            env["PATH"] = bin_dir + os.pathsep + env["PATH"]
        result = subprocess.run([sys.executable, os.path.join(self.root, "tools", "tidy"), path], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        m = re.search(r"(\d+) unchanged since a clean check, (\d+) to check", result.stdout)
        if not m:
            raise AssertionError("tidy printed no counts:\n" + result.stdout)
        return int(m.group(1)), int(m.group(2)), result.returncode, result.stdout


def change_header(p):
    p.write("src/a.h", HEADER + "inline int thrice(int v) { return 3 * v; }\n")


def change_flag(p):
    p.flags.append("-DVYNORA_SOMETHING=1")
    p.write_database()


def change_config(p):
    p.write(".clang-tidy", CONFIG + "  performance-move-const-arg,\n")


def change_comment(p):
    # A comment can hold a NOLINT, so it counts.
    p.write("src/a.cpp", SOURCE.replace("return twice(v);", "return twice(v);  // twice"))


def change_nothing(p):
    pass


def other_processor(base):
    """A folder whose clang-tidy is the installed one, but names another processor."""
    folder = os.path.join(base, "other-machine")
    os.makedirs(folder)
    real = shutil.which("clang-tidy")
    wrapper = os.path.join(folder, "clang-tidy")
    with open(wrapper, "w") as f:
        f.write(f'#!/bin/sh\nif [ "$1" = --version ]; then "{real}" --version | sed "s/Host CPU: .*/Host CPU: other/"; '
                f'else exec "{real}" "$@"; fi\n')
    os.chmod(wrapper, 0o755)
    return folder


class TidyCacheTest(unittest.TestCase):
    def setUp(self):
        self.base = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.base)

    def test_changes_between_two_runs(self):
        # (change, units from the cache on the second run, units checked on it)
        cases = [
            (change_nothing, 2, 0),
            (change_header, 1, 1),
            (change_flag, 0, 2),
            (change_config, 0, 2),
            (change_comment, 1, 1),
        ]
        for change, cached, checked in cases:
            with self.subTest(change=change.__name__):
                shutil.rmtree(self.base)
                os.makedirs(self.base)
                p = Project(self.base)
                self.assertEqual(p.run()[:3], (0, 2, 0))
                change(p)
                self.assertEqual(p.run()[:3], (cached, checked, 0))

    def test_a_finding_is_never_cached(self):
        p = Project(self.base)
        p.write("src/a.cpp", FINDING)
        first = p.run()
        self.assertEqual(first[:2], (0, 2))
        self.assertNotEqual(first[2], 0)
        self.assertIn("a.cpp:3:13: warning", first[3])
        second = p.run()
        self.assertEqual(second[:2], (1, 1))
        self.assertNotEqual(second[2], 0)
        self.assertIn("a.cpp:3:13: warning", second[3])

    def test_a_unity_file_is_one_unit_and_reports_its_sources(self):
        p = Project(self.base, unity=True)
        p.write("src/a.cpp", FINDING)
        first = p.run()
        self.assertEqual(first[:2], (0, 1))
        self.assertIn("src/a.cpp:3:13: warning", first[3])
        p.write("src/a.cpp", SOURCE)
        self.assertEqual(p.run()[:3], (0, 1, 0))
        self.assertEqual(p.run()[:3], (1, 0, 0))

    def test_a_run_over_one_folder_checks_and_records_the_whole_unity_file(self):
        # The unity file holds a source of src/ and one of src/other/; a run over src/other alone
        # checks the unit as a run over the tree would, so a fresh clone's run over the tree
        # finds it in the record.
        p = Project(self.base, unity=True, other="other/b.cpp")
        self.assertEqual(p.run("src/other")[:3], (0, 1, 0))
        with open(os.path.join(p.root, "tools", "tidy-clean.txt")) as f:
            self.assertIn("<build>/Unity/unity_0_cxx.cxx ", f.read())
        shutil.rmtree(p.cache)
        self.assertEqual(p.run("src")[:3], (1, 0, 0))
        # A finding in the source outside the folder asked for is the unit's, and reported.
        p.write("src/a.cpp", FINDING)
        shutil.rmtree(p.cache)
        other = p.run("src/other")
        self.assertEqual(other[:2], (0, 1))
        self.assertNotEqual(other[2], 0)
        self.assertIn("src/a.cpp:3:13: warning", other[3])

    def test_the_committed_record_of_clean_checks_holds_for_a_fresh_cache(self):
        p = Project(self.base)
        self.assertEqual(p.run()[:3], (0, 2, 0))
        record = os.path.join(p.root, "tools", "tidy-clean.txt")
        with open(record) as f:
            self.assertEqual(len([line for line in f if not line.startswith("#")]), 2)
        # A fresh clone: the cache is empty, the record came with the tree.
        shutil.rmtree(p.cache)
        self.assertEqual(p.run()[:3], (2, 0, 0))
        # Another machine: the same clang-tidy names another processor in its version text.
        shutil.rmtree(p.cache)
        self.assertEqual(p.run(bin_dir=other_processor(self.base))[:3], (2, 0, 0))
        shutil.rmtree(p.cache)
        change_header(p)
        self.assertEqual(p.run()[:3], (1, 1, 0))
        # A finding takes the unit out of the record, so the next fresh cache checks it again.
        p.write("src/a.cpp", FINDING)
        self.assertNotEqual(p.run()[2], 0)
        shutil.rmtree(p.cache)
        self.assertEqual(p.run()[:2], (1, 1))
        with open(record) as f:
            self.assertNotIn("a.cpp", f.read())


if __name__ == "__main__":
    unittest.main()
