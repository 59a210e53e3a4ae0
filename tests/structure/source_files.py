"""The project's own C and C++ files, found by walking the source tree.

Build folders (any folder whose name starts with "build"), version-control
data and installed node packages are no part of the sources and are passed
over, so the checks see what a checkout holds, with or without git.
"""

import os

SUFFIXES = (".c", ".cpp", ".h", ".mm")


def skipped(name):
    return name.startswith("build") or name.startswith(".") or name == "node_modules"


def source_files(root):
    """Every C and C++ file below root, as paths relative to it, sorted."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders if not skipped(s))
        for name in files:
            if name.endswith(SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)
