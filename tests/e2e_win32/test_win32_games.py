"""kelvaro.exe under Wine: started from another folder it finds the word file
beside it; a winning game (a wrong letter red, the word's letters green, the
end message after the rat) and a losing one (ten wrong letters free the
dragon, then the end message), read from screenshots at the Linux test's
coordinates."""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, BUILD_DIR, GREEN, PROGRAM, RED, check, run  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")


def stage(session, folder, words):
    target = session.path(folder)
    os.makedirs(target)
    shutil.copy2(PROGRAM, os.path.join(target, "kelvaro.exe"))
    with open(os.path.join(target, "wlist.txt"), "w") as f:
        f.write("".join(w + "\r\n" for w in words))
    return os.path.join(target, "kelvaro.exe")


def shared_prefix(session):
    """A fresh Wine prefix for the programs of one test that must meet (the
    program and a probe that asks the system about it share its wineserver);
    it is ended after everything that runs in it."""
    prefix = session.path("wineprefix")
    os.makedirs(prefix)
    session.callback(subprocess.run, ["wineserver", "-w"], env=dict(session.env, WINEPREFIX=prefix))
    session.callback(subprocess.run, ["wineserver", "-k"], env=dict(session.env, WINEPREFIX=prefix))
    return prefix


def start(session, folder, words):
    # Started from the session's folder, not the program's: the word file is
    # found only if the program makes its own folder current.
    game = session.start_game(stage(session, folder, words), wrap=["bash", WINE_RUN])
    game.wait_for_tile("A", BLACK, timeout=60)
    return game


def save_window(session, game, name):
    """The window cut out of a screenshot, into the build's e2e folder."""
    shot = session.screenshot()
    x, y, width, height = session.geometry(game.window)
    out = os.path.join(BUILD_DIR or session.dir, "e2e")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["convert", shot.png, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                    os.path.join(out, name)], check=True)


def body(session):
    session.start_x()

    game = start(session, "win", ["zebra"])
    for letter, colour in (("A", GREEN), ("E", GREEN), ("C", RED)):
        game.click_tile(letter)
        game.wait_for_tile(letter, colour)
    # The picture for the documentation, at the moment of the Linux test's
    # own: the cage has settled after the wrong letter.
    time.sleep(1.5)
    save_window(session, game, "screenshot-win32.png")
    for letter in "ZBR":
        game.click_tile(letter)
        game.wait_for_tile(letter, GREEN)
    game.wait_for_box("Information", timeout=30)
    check(game.alive(), "the program ended at the end of the game")
    game.process.terminate()
    game.wait_for_exit(30)

    game = start(session, "lose", ["zebra"])
    wrong = "CDFGHIJKLM"
    for letter in wrong:
        game.click_tile(letter)
        game.wait_for_tile(letter, RED)
    game.wait_for_box("Information", timeout=60)
    check(game.alive(), "the program ended at the end of the game")


if __name__ == "__main__":
    run("win32_games", body)
