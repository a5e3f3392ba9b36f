#!/usr/bin/env python3
"""tools/run gives each app instance it starts a runtime folder of its own when XDG_RUNTIME_DIR is
unset: two instances do not meet in a shared default folder (where the second would find the
first one's link socket and hand over to it). The folder is the instance's alone (0700) and goes
when the app ends; a set XDG_RUNTIME_DIR is left as it is.

The build and the desktop are stood in for: cmake does nothing, the app writes down the runtime
folder it was started with, the session bus answers that a secret service runs.

Usage: run_script_test.py <source root>"""
import os
import stat
import subprocess
import sys
import tempfile
import unittest

ROOT = ""

APP = """#!/bin/sh
{ echo "$XDG_RUNTIME_DIR"; stat -c %a "$XDG_RUNTIME_DIR"; } > "$RUN_TEST_SEEN"
"""


class RuntimeFolder(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        base = self.scratch.name
        self.bin = os.path.join(base, "stubs")
        os.makedirs(self.bin)
        self.write(os.path.join(self.bin, "cmake"), "#!/bin/sh\nexit 0\n")
        self.write(os.path.join(self.bin, "gdbus"), "#!/bin/sh\necho '(true,)'\n")
        self.build = os.path.join(base, "build")
        os.makedirs(os.path.join(self.build, "bin"))
        self.write(os.path.join(self.build, "bin", "vynora"), APP)
        self.tmp = os.path.join(base, "tmp")
        os.makedirs(self.tmp)

    def tearDown(self):
        self.scratch.cleanup()

    @staticmethod
    def write(path, text):
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        os.chmod(path, 0o755)

    def run_once(self, extra=None):
        seen = os.path.join(self.scratch.name, f"seen-{len(os.listdir(self.scratch.name))}")
        env = {key: value for key, value in os.environ.items() if key != "XDG_RUNTIME_DIR"}
        env.update({
            "PATH": self.bin + os.pathsep + env.get("PATH", ""),
            "VYNORA_BUILD_DIR": self.build,
            "VYNORA_HOMESERVER": "https://127.0.0.1:9",
            "TMPDIR": self.tmp,
            "RUN_TEST_SEEN": seen,
        })
        env.pop("VYNORA_KEYRING", None)
        env.update(extra or {})
        result = subprocess.run([os.path.join(ROOT, "tools", "run")], env=env, capture_output=True, text=True,
                                timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        with open(seen, encoding="utf-8") as file:
            folder, mode = file.read().split()
        return folder, mode

    def test_each_instance_gets_its_own_private_folder_which_goes_with_it(self):
        first, first_mode = self.run_once()
        second, second_mode = self.run_once()
        self.assertNotEqual(first, "")
        self.assertNotEqual(first, second)
        self.assertEqual((first_mode, second_mode), ("700", "700"))
        self.assertTrue(first.startswith(self.tmp), first)
        self.assertFalse(os.path.exists(first))
        self.assertFalse(os.path.exists(second))

    def test_a_set_runtime_folder_is_kept(self):
        own = os.path.join(self.scratch.name, "own-runtime")
        os.makedirs(own, mode=0o700)
        folder, _ = self.run_once({"XDG_RUNTIME_DIR": own})
        self.assertEqual(folder, own)
        self.assertTrue(stat.S_ISDIR(os.stat(own).st_mode))


if __name__ == "__main__":
    ROOT = sys.argv.pop(1)
    unittest.main()
