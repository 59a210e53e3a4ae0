"""The zip a Windows player downloads starts on a machine that has nothing but
Wine: made by the build's CPack rules, it holds exactly kelvaro.exe (stripped,
importing only the system's DLLs) and Kelvaro.HLP in one folder; unpacked
alone into a fresh folder and started in a fresh Wine prefix, the program
opens its window titled "Kelvaro", takes a guess, and its Exit button ends it
with exit status 0."""

import glob
import os
import subprocess
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, BUILD_DIR, GREEN, RED, SOURCE_DIR, check, run, wait_until  # noqa: E402
from test_win32_imports import OBJDUMP, import_problem  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
FILES = ("kelvaro.exe", "Kelvaro.HLP")
# The Exit button's centre in the client area.
EXIT_BUTTON = (528 + 73 // 2, 352 + 33 // 2)
GUESS = "E"


def make_zip(session):
    """The zip made by the build's CPack configuration, in a folder of the
    test's own; its path."""
    config = os.path.join(BUILD_DIR, "CPackConfig.cmake")
    check(os.path.isfile(config), f"the build {BUILD_DIR!r} has no CPack configuration")
    packages = session.path("packages")
    result = subprocess.run(["cpack", "--config", config, "-B", packages], capture_output=True, text=True)
    check(result.returncode == 0, f"cpack failed:\n{result.stdout}{result.stderr}")
    zips = glob.glob(os.path.join(packages, "*.zip"))
    check(len(zips) == 1, f"cpack made {zips}, not one zip")
    return zips[0]


def unpack(session, archive):
    """Checks the zip's entries and unpacks it into a folder that holds
    nothing else; the unpacked program's path."""
    top = os.path.basename(archive)[:-len(".zip")]
    with zipfile.ZipFile(archive) as z:
        names = z.namelist()
        files = sorted(n for n in names if not n.endswith("/"))
        folders = {n for n in names if n.endswith("/")}
        check(files == sorted(f"{top}/{f}" for f in FILES) and folders <= {f"{top}/"},
              f"the zip holds {names}, not {list(FILES)} in {top}/")
        machine = session.path("machine")
        z.extractall(machine)
    with open(os.path.join(SOURCE_DIR, "assets", "Kelvaro.HLP"), "rb") as f:
        help_source = f.read()
    with open(os.path.join(machine, top, "Kelvaro.HLP"), "rb") as f:
        check(f.read() == help_source, "the zip's Kelvaro.HLP is not the one in assets/")
    return os.path.join(machine, top, "kelvaro.exe")


def body(session):
    archive = make_zip(session)
    program = unpack(session, archive)
    print(f"{os.path.basename(archive)}: {os.path.getsize(archive)} bytes, "
          f"kelvaro.exe {os.path.getsize(program)} bytes")
    problem, _ = import_problem(program)
    check(problem is None, problem)
    header = subprocess.run([OBJDUMP, "-f", program], capture_output=True, text=True, check=True).stdout
    check("HAS_SYMS" not in header, "the zip's kelvaro.exe is not stripped")

    session.start_x()
    # Started from the session's folder; wine-run.sh gives it a new prefix.
    game = session.start_game(program, wrap=["bash", WINE_RUN])
    title = session.xdotool("getwindowname", game.window).strip()
    check(title == "Kelvaro", f"the window is titled {title!r}")
    game.wait_for_tile(GUESS, BLACK, timeout=60)
    # The built-in word decides which colour the guess turns its tile.
    game.click_tile(GUESS)

    def guessed():
        screen = session.screenshot()
        coloured = any(game.tile_colour_count(screen, GUESS, c) > 10 for c in (RED, GREEN))
        return screen if coloured else None

    screen = wait_until(guessed, 5, f"tile {GUESS} to turn red or green")
    check(game.tile_colour_count(screen, GUESS, BLACK) == 0, f"tile {GUESS} still shows a black letter")

    game.click(*EXIT_BUTTON)
    code = game.wait_for_exit(30)
    check(code == 0, f"the program ended with {code} after Exit")


if __name__ == "__main__":
    run("win32_zip", body)
