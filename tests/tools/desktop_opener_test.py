#!/usr/bin/env python3
"""Only the app's one opener (src/core/shared/external_opener.cpp) hands anything to the desktop.

Every other place that opened an address or a file by itself would skip the opener's scheme
check and, for message links, the link warning in front of it.

Usage: desktop_opener_test.py <source root>"""
import os
import re
import sys
import unittest

ROOT = ""
OPENER = os.path.join("src", "core", "shared", "external_opener.cpp")
# The desktop's own door, in C++ and in QML.
DOOR = re.compile(r"QDesktopServices|openUrlExternally")
SUFFIXES = (".cpp", ".h", ".hpp", ".cc", ".qml", ".js", ".mjs")


def callers(root):
    found = []
    for top in ("src", "native"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith(SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root)
                if relative == OPENER:
                    continue
                with open(path, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        # Comments may name the desktop; code may not call it.
                        code = line.split("//", 1)[0]
                        if DOOR.search(code):
                            found.append(f"{relative}:{number}: {line.strip()}")
    return found


class DesktopOpener(unittest.TestCase):
    def test_the_rule_sees_a_call(self):
        for line, calls in [
            ("  QDesktopServices::openUrl(url);", True),
            ("onClicked: Qt.openUrlExternally(link)", True),
            ("#include <QDesktopServices>", True),
            ("// the desktop's own (QDesktopServices)", False),
            ("shared::openExternally(url);", False),
        ]:
            with self.subTest(line=line):
                self.assertEqual(bool(DOOR.search(line.split("//", 1)[0])), calls)

    def test_the_opener_is_the_only_caller(self):
        with open(os.path.join(ROOT, OPENER), encoding="utf-8") as opener:
            self.assertIn("QDesktopServices::openUrl", opener.read())
        self.assertEqual(callers(ROOT), [])


if __name__ == "__main__":
    ROOT = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
