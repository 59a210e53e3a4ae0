#!/usr/bin/python3
"""The two source checks find what they are meant to find, in small trees made
for the purpose: a file that departs from the style, and each kind of include
that reaches past its module."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CLANG_FORMAT = sys.argv.pop(1) if len(sys.argv) > 1 else "clang-format"
STYLE = os.path.join(HERE, "..", "..", ".clang-format")


def write(root, name, text):
    path = os.path.join(root, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run(script, *args):
    return subprocess.run([sys.executable, os.path.join(HERE, script), *args], capture_output=True, text=True)


class IncludeCheck(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="kelvaro-includes-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        write(root, "game/Round.h", "#pragma once\n")
        write(root, "platform/headless/sim/SimDriver.h", "#pragma once\n")
        write(root, "platform/headless/Window.h", "#pragma once\n")
        for name, text in files.items():
            write(root, name, text)
        return root

    def test_includes_from_the_root_and_beside_the_file_pass(self):
        root = self.tree({
            "platform/headless/Window.cpp": '#include "platform/headless/Window.h"\n#include "Window.h"\n'
                                            '#include <vector>\n#include "Window.moc"\n',
        })
        result = run("check_includes.py", root)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_each_include_that_reaches_around_the_modules_fails(self):
        cases = {
            "tables/Table.cpp": ('#include "../game/Round.h"\n', "climbs through the folders"),
            "platform/headless/Window.cpp": ('#include "sim/SimDriver.h"\n', "names no file from the source root"),
            "sound/Wave.cpp": ('#include "Round.h"\n', "is no file beside the including one"),
        }
        for name, (text, fault) in cases.items():
            with self.subTest(name=name):
                result = run("check_includes.py", self.tree({name: text}))
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{name}:1:", result.stderr)
                self.assertIn(fault, result.stderr)

    def test_a_path_found_from_the_including_folder_as_well_fails(self):
        # platform/platform/headless/Window.h exists beside the includer's
        # folder, so the compiler would take that one first.
        root = self.tree({
            "platform/platform/headless/Window.h": "#pragma once\n",
            "platform/Main.cpp": '#include "platform/headless/Window.h"\n',
        })
        result = run("check_includes.py", root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("found from the including file's folder too", result.stderr)


class FormatCheck(unittest.TestCase):
    def test_only_the_file_that_departs_is_named(self):
        root = tempfile.mkdtemp(prefix="kelvaro-format-")
        self.addCleanup(subprocess.run, ["rm", "-rf", root])
        with open(STYLE, encoding="utf-8") as style:
            write(root, ".clang-format", style.read())
        write(root, "game/Good.cpp", "int good()\n{\n    return 1;\n}\n")
        write(root, "game/Bad.cpp", "int bad() { if(1) return 2; return 3; }\n")
        # A build folder's files are no sources.
        write(root, "build-x/Generated.cpp", "int   generated( ) {return 0;}\n")
        result = run("check_format.py", root, CLANG_FORMAT)
        self.assertEqual(result.returncode, 1)
        self.assertIn("game/Bad.cpp", result.stderr)
        self.assertNotIn("Good.cpp", result.stderr)
        self.assertNotIn("Generated.cpp", result.stderr)
        os.remove(os.path.join(root, "game/Bad.cpp"))
        self.assertEqual(run("check_format.py", root, CLANG_FORMAT).returncode, 0)


if __name__ == "__main__":
    unittest.main()
