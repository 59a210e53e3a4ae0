"""`make play` asks for only what building and playing need: the player's
package list is part of the whole list and holds none of the test suite's
tools, and the play build configures without the test suite's libraries and
builds the game alone. (tools/check-play-in-chroot.sh shows the same in a
fresh minimal Debian, from the network; it is too slow for every test run.)"""

import json
import os
import re
import subprocess

from kelvaro_e2e import SOURCE_DIR, check, run
from package_support import sh

INSTALL_DEPS = os.path.join(SOURCE_DIR, "tools/install-deps.sh")
# Packages that only the tests and the other builds use; a player gets none.
NOT_FOR_PLAYERS = ("libgtest-dev", "libgmock-dev", "libbenchmark-dev", "libpng-dev", "clang", "lintian",
                   "xvfb", "xdotool", "pulseaudio", "chromium", "emscripten", "g++-mingw-w64-i686", "wine",
                   "wine32:i386", "debootstrap")
# What the game needs at its build and at play.
FOR_PLAYERS = ("g++", "cmake", "ninja-build", "qt6-base-dev", "libpulse-dev", "fonts-liberation2",
               "fonts-comic-neue", "fonts-dejavu-core")


def packages(*args):
    names = sh("bash", INSTALL_DEPS, "--print", *args).split()
    check(names, f"install-deps.sh --print {' '.join(args)} lists nothing")
    return set(names)


def check_lists():
    play, everything = packages("play"), packages()
    check(play < everything, f"the player's packages {sorted(play - everything)} are not in the whole list")
    check(not play & set(NOT_FOR_PLAYERS), f"make play would install {sorted(play & set(NOT_FOR_PLAYERS))}")
    check(set(FOR_PLAYERS) <= play, f"make play would lack {sorted(set(FOR_PLAYERS) - play)}")
    bad = subprocess.run(["bash", INSTALL_DEPS, "--print", "tests"], capture_output=True, text=True)
    check(bad.returncode == 2 and "usage" in bad.stderr, "install-deps.sh takes an unknown list quietly")
    print(f"make play: {len(play)} packages named, make test: {len(everything)}")


def check_make_play():
    """The Makefile's play target installs the player's list and builds the
    play preset, whose build preset names the game alone."""
    dry = sh("make", "-n", "-C", SOURCE_DIR, "play")
    check(re.search(r"install-deps\.sh play\b", dry), f"make play does not install the player's list:\n{dry}")
    check(re.search(r"cmake --build --preset play\b", dry), f"make play does not build the play preset:\n{dry}")
    with open(os.path.join(SOURCE_DIR, "CMakePresets.json")) as f:
        presets = json.load(f)
    build = [p for p in presets["buildPresets"] if p["name"] == "play"]
    check(build and build[0].get("targets") == ["kelvaro"], f"the play build preset is {build}")


def check_play_build(session):
    """The play preset, configured in a scratch folder: no test, no
    kelvaro-sim, and the game's build links nothing but the game."""
    tree = session.path("build-play")
    sh("cmake", "--preset", "play", "-S", SOURCE_DIR, "-B", tree)
    with open(os.path.join(tree, "CMakeCache.txt")) as f:
        cache = f.read()
    for variable in ("GTest_DIR", "PNG_LIBRARY_RELEASE", "benchmark_DIR"):
        check(not re.search(rf"^{variable}:", cache, re.M), f"the play build looks for {variable}")
    targets = sh("ninja", "-C", tree, "-t", "targets", "all")
    for name in ("kelvaro-sim", "kelvaro-art", "game_round_test", "kelvaro_golden"):
        check(not re.search(rf"(^|/){re.escape(name)}: ", targets, re.M), f"the play build has the target {name}")
    commands = sh("ninja", "-C", tree, "-t", "commands", "kelvaro").splitlines()
    linked = sorted({m.group(1) for c in commands if " -c " not in c
                     for m in [re.search(r"\s-o\s+(\S+)", c)] if m and not m.group(1).endswith((".o", ".a"))})
    check(linked == ["platform/qt/kelvaro"], f"building the game links {linked}")
    compiled = sum(" -c " in c for c in commands)
    print(f"make play compiles {compiled} sources and links {linked[0]}")


def body(session):
    check_lists()
    check_make_play()
    check_play_build(session)


if __name__ == "__main__":
    run("package_play", body)
