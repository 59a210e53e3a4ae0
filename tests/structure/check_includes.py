#!/usr/bin/python3
"""Fails when a quoted include could reach past the module include folders.

usage: check_includes.py SOURCE_ROOT

A library sees only the folders of the modules it links (the build links each
one into an include folder of its own). A quoted include is also looked for
beside the including file, though, so these rules keep it from reaching
around that:
- a path never climbs out of a folder ("../game/Round.h");
- a path with a folder in it names its module from the source root
  ("game/Round.h"), never from the including file's folder ("sim/SimDriver.h"
  from platform/headless);
- a bare name is a file beside the including one, or a file that the build
  makes (Qt's NAME.moc).
"""

import os
import re
import sys

from source_files import source_files

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
GENERATED = re.compile(r"^[A-Za-z0-9_]+\.moc$")


def faults_of(root, name):
    folder = os.path.dirname(name)
    faults = []
    with open(os.path.join(root, name), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            path = match.group(1)
            where = f"{name}:{number}: \"{path}\""
            parts = path.split("/")
            if ".." in parts or "." in parts:
                faults.append(f"{where} climbs through the folders")
            elif len(parts) > 1:
                if not os.path.exists(os.path.join(root, path)):
                    faults.append(f"{where} names no file from the source root")
                elif folder and os.path.exists(os.path.join(root, folder, path)):
                    faults.append(f"{where} is found from the including file's folder too")
            elif not GENERATED.match(path) and not os.path.exists(os.path.join(root, folder, path)):
                faults.append(f"{where} is no file beside the including one")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = sys.argv[1]
    files = source_files(root)
    faults = [fault for name in files for fault in faults_of(root, name)]
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"the quoted includes of {len(files)} files stay within their modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
