"""A game as a player plays it: the window, right and wrong letters on the
tiles, a double-click, New Game, ten wrong letters and the Game Over message."""

import os
import subprocess
import time

from kelvaro_e2e import (BLACK, BUILD_DIR, CLIENT_HEIGHT, CLIENT_WIDTH, GREEN, RED, check, run, wait_until)

WORD = "zebra"
WRONG = "CDFGHIJKLM"


def body(session):
    session.start_x()
    game = session.start_game(session.stage_program(words=[WORD]))

    x, y, width, height = session.geometry(game.window)
    check(width == CLIENT_WIDTH, f"the window is {width} pixels wide")
    menu_bar = height - CLIENT_HEIGHT
    check(15 <= menu_bar <= 40, f"the window is {height} pixels high: no room for a menu bar over 394")
    check(abs(x + width / 2 - 512) <= 2 and abs(y + height / 2 - 384) <= 2,
          f"the window at {x},{y} is not centred on the 1024x768 screen")
    icon = subprocess.run(["xprop", "-id", game.window, "_NET_WM_ICON"], env=session.env, capture_output=True,
                          text=True).stdout
    check("not found" not in icon and "=" in icon, "the window has no icon")

    # The first game has started once the tiles show black captions.
    for letter in "AZ":
        game.wait_for_tile(letter, BLACK, timeout=15)

    game.click_tile("A")
    game.wait_for_tile("A", GREEN)
    # A right letter double-clicked counts once: it stays green.
    game.click_tile("E", repeat=2)
    game.wait_for_tile("E", GREEN)
    time.sleep(0.4)
    screen = session.screenshot()
    check(game.tile_colour_count(screen, "E", RED) == 0, "the double-click's second press turned E red")
    game.click_tile("C")
    game.wait_for_tile("C", RED)

    # The picture for the documentation: a game under way.
    time.sleep(1.5)
    shot = session.screenshot()
    x, y, width, height = session.geometry(game.window)
    out = os.path.join(BUILD_DIR or session.dir, "e2e")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["convert", shot.png, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                    os.path.join(out, "screenshot.png")], check=True)

    # New Game (F2) resets the tiles at once.
    game.key("F2")
    game.wait_for_tile("C", BLACK)
    game.wait_for_tile("A", BLACK)

    for letter in WRONG:
        game.click_tile(letter)
    for letter in WRONG:
        check(game.tile_colour_count(session.screenshot(), letter, RED) > 10, f"tile {letter} is not red")
    box = game.wait_for_box("Information", timeout=40)
    text = game.box_text(box)
    check("Game Over!" in text, f"the box says {text!r}")
    check("The Magic Word was:" in text and WORD.upper() in text, f"the box says {text!r}")

    # Enter closes the box and the next game starts at once.
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Information"), 10, "the box to close")
    game.wait_for_tile("C", BLACK)
    check(game.alive(), "the program ended")

    # The Exit button has the keyboard: its accelerator E alone closes the program.
    game.key("e")
    code = game.wait_for_exit()
    check(code == 0, f"the program ended with {code} after E")


if __name__ == "__main__":
    run("play", body)
