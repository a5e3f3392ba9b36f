#!/usr/bin/env python3
"""The arrows of the source tree point downwards.

src/core/ (the bridge, the backend, the log and the shared helpers) includes nothing of the
features or the app; the features (src/accounts, src/calls, src/chats, src/chat, src/people, src/spaces, src/settings, src/notifications),
the shared controls (src/elements) and the help (src/help) include nothing of src/app/ and
their screens import nothing of Vynora.App; and the native core includes nothing of the client.

Usage: layering_test.py <source root>"""
import os
import re
import sys
import unittest

ROOT = ""
FEATURES = ("accounts", "calls", "chats", "chat", "people", "spaces", "settings", "elements", "help", "umzug", "notifications")
CORE = ("bridge", "backend", "log", "shared", "ui", "base")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
APP_IMPORT = re.compile(r"^\s*import\s+Vynora\.App\b")


def sources(root, top, suffixes):
    for folder, _, files in os.walk(os.path.join(root, top)):
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def first_folder(include):
    return include.split("/", 1)[0] if "/" in include else ""


def offences(root, top, banned, suffixes=(".h", ".cpp", ".inc")):
    found = []
    for path in sources(root, top, suffixes):
        for number, include in includes(path):
            if first_folder(include) in banned:
                found.append(f"{os.path.relpath(path, root)}:{number}: {include}")
    return found


class Layering(unittest.TestCase):
    def test_the_core_reaches_no_feature_and_not_the_app(self):
        self.assertEqual(offences(ROOT, os.path.join("src", "core"), FEATURES + ("app",)), [])

    def test_no_feature_reaches_the_app(self):
        found = []
        for feature in FEATURES:
            found += offences(ROOT, os.path.join("src", feature), ("app",))
            for path in sources(ROOT, os.path.join("src", feature), (".qml", ".js")):
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        if APP_IMPORT.match(line):
                            found.append(f"{os.path.relpath(path, ROOT)}:{number}: {line.strip()}")
        self.assertEqual(found, [])

    def test_the_native_core_includes_nothing_of_the_client(self):
        self.assertEqual(offences(ROOT, "native", FEATURES + CORE + ("app",)), [])

    def test_the_checks_see_an_upward_include(self):
        # A feature file that reaches the app is caught; the check reads what it is given.
        import tempfile

        with tempfile.TemporaryDirectory() as scratch:
            folder = os.path.join(scratch, "src", "chat")
            os.makedirs(folder)
            with open(os.path.join(folder, "x.cpp"), "w", encoding="utf-8") as source:
                source.write('#include "chat/x.h"\n#include "app/router/router.h"\n')
            self.assertEqual(offences(scratch, os.path.join("src", "chat"), ("app",)),
                             [os.path.join("src", "chat", "x.cpp") + ":2: app/router/router.h"])


if __name__ == "__main__":
    ROOT = sys.argv.pop(1)
    unittest.main()
