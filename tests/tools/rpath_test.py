#!/usr/bin/env python3
"""The library search path written into the app, the native core and the test binaries.

The loader reads an empty RPATH or RUNPATH entry (a leading, trailing or doubled ":") as the
working directory, and a relative entry relative to it: a library planted there would be loaded
in place of the system's. Every entry must be absolute or start at $ORIGIN.

Usage: rpath_test.py <binary>... (each a built ELF file)"""
import subprocess
import sys
import unittest

BINARIES = []


def search_paths(binary):
    """The RPATH and RUNPATH values of the binary's dynamic section."""
    out = subprocess.run(["readelf", "-d", binary], check=True, capture_output=True, text=True).stdout
    values = []
    for line in out.splitlines():
        if "(RPATH)" in line or "(RUNPATH)" in line:
            values.append(line[line.index("[") + 1 : line.rindex("]")])
    return values


def unsafe_entries(value):
    return [entry for entry in value.split(":") if not entry.startswith("/") and not entry.startswith("$ORIGIN")]


class SearchPaths(unittest.TestCase):
    def test_the_rule_catches_empty_and_relative_entries(self):
        table = [
            ("$ORIGIN", []),
            ("$ORIGIN:$ORIGIN/../lib", []),
            ("/usr/lib/vynora", []),
            ("$ORIGIN:::", ["", "", ""]),
            (":$ORIGIN", [""]),
            ("$ORIGIN::/usr/lib", [""]),
            ("lib", ["lib"]),
            ("$ORIGIN:.", ["."]),
        ]
        for value, unsafe in table:
            with self.subTest(value=value):
                self.assertEqual(unsafe_entries(value), unsafe)

    def test_no_binary_searches_the_working_directory(self):
        self.assertTrue(BINARIES, "no binaries given")
        for binary in BINARIES:
            with self.subTest(binary=binary):
                values = search_paths(binary)
                self.assertTrue(values, "no RPATH: the app would not find the core beside it")
                for value in values:
                    self.assertEqual(unsafe_entries(value), [], value)


if __name__ == "__main__":
    BINARIES.extend(sys.argv[1:])
    unittest.main(argv=sys.argv[:1], verbosity=2)
