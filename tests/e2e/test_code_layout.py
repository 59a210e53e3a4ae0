#!/usr/bin/env python3
"""The program's code is laid out as platform/qt/HotText.ld asks: the functions
that run while the game starts and plays lie together at the front of the
code, in the section .text.hot, and the list still names the program's own
functions (a list gone stale would gather nothing and cost nothing but the
memory it was there to save)."""

import os
import re
import subprocess
import sys
import unittest

PROGRAM = os.environ.get("KELVARO_PROGRAM", "")
SOURCE_DIR = os.environ.get("KELVARO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
HOT_TEXT = os.path.join(SOURCE_DIR, "platform", "qt", "HotText.ld")


def listed_functions():
    with open(HOT_TEXT) as script:
        return re.findall(r"^\s*\*\(\.text\.([A-Za-z0-9_.$]+)\)\s*$", script.read(), re.MULTILINE)


def sections(program):
    """Name -> (address, size) of the program's sections."""
    out = subprocess.run(["readelf", "-SW", program], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        match = re.match(r"^\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)", line)
        if match:
            found[match.group(1)] = (int(match.group(2), 16), int(match.group(3), 16))
    return found


def function_addresses(program):
    """Mangled name -> address of every function the program defines."""
    out = subprocess.run(["nm", "--defined-only", program], check=True, capture_output=True, text=True).stdout
    found = {}
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTwW":
            found.setdefault(fields[2], int(fields[0], 16))
    return found


@unittest.skipUnless(PROGRAM and os.path.exists(PROGRAM), "KELVARO_PROGRAM names no built program")
class CodeLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.listed = listed_functions()
        cls.sections = sections(PROGRAM)
        cls.functions = function_addresses(PROGRAM)

    def test_the_list_names_enough_functions_to_be_worth_gathering(self):
        # The start-up and a tick run a few hundred of the program's functions.
        self.assertGreater(len(self.listed), 100)

    def test_most_listed_functions_are_the_programs_own(self):
        # Builds at other optimisation levels clone and inline a few functions
        # differently, so not every name is in every build; most must be.
        present = [name for name in self.listed if name in self.functions]
        self.assertGreater(len(present), 0.6 * len(self.listed),
                           "platform/qt/HotText.ld names functions this program no longer has: "
                           "run bench/startup/hot_text.py again")

    def test_listed_functions_lie_in_the_gathered_section_and_others_do_not(self):
        self.assertIn(".text.hot", self.sections)
        start, size = self.sections[".text.hot"]
        inside = lambda address: start <= address < start + size
        listed = set(self.listed)
        outside = [name for name in listed if name in self.functions and not inside(self.functions[name])]
        self.assertEqual(outside, [])
        # The error report's dialog runs only when an error is shown.
        cold = [name for name, address in self.functions.items()
                if "QtMessageForm" in name and name not in listed and inside(address)]
        self.assertEqual(cold, [])
        self.assertIn(".text", self.sections)
        self.assertLess(start, self.sections[".text"][0], "the gathered code comes first")


if __name__ == "__main__":
    sys.exit(unittest.main())
