#!/usr/bin/python3
"""Fails when a C or C++ file of the tree departs from the root .clang-format.

usage: check_format.py SOURCE_ROOT CLANG_FORMAT

Every file is handed to clang-format's dry run, which reports each place
where formatting would change the file; the names of those files are listed.
"""

import subprocess
import sys

from source_files import source_files

BATCH = 64


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    root, clang_format = sys.argv[1], sys.argv[2]
    files = source_files(root)
    if not files:
        print(f"no C or C++ file below {root}", file=sys.stderr)
        return 2
    departing = []
    for start in range(0, len(files), BATCH):
        batch = files[start:start + BATCH]
        result = subprocess.run([clang_format, "--dry-run", "--Werror", "--style=file", *batch],
                                cwd=root, capture_output=True, text=True)
        if result.returncode != 0:
            for name in batch:
                if name + ":" in result.stderr:
                    departing.append(name)
            if not departing:
                print(result.stderr, file=sys.stderr)
                return 2
    if departing:
        print("These files depart from .clang-format (run clang-format -i on them):", file=sys.stderr)
        for name in departing:
            print("  " + name, file=sys.stderr)
        return 1
    print(f"{len(files)} files follow .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
