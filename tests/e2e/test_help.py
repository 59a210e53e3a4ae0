"""Help Topics and F1 open the help file beside the program in a help window,
placed beside the game's window and closed with Esc or Ctrl+W; without the file
the player is told which file is missing, and the game goes on."""

import os
import time

from kelvaro_e2e import BLACK, RED, check, run, wait_until


SCREEN_WIDTH = 1920


def body(session):
    # A screen with room beside the centred game, and no window manager to place windows.
    session.start_x(width=SCREEN_WIDTH, height=1080)
    program = session.stage_program(folder="with-help", words=["zebra"])
    # Started from another folder: the help file is looked for beside the program.
    game = session.start_game(program, cwd=session.env["HOME"])
    game.wait_for_tile("A", BLACK, timeout=15)
    game_x, game_y, game_width, _ = session.geometry(game.window)
    for close in ("Escape", "ctrl+w"):
        game.key("F1")
        viewer = game.wait_for_box("Kelvaro Help", timeout=10)
        x, y, width, height = session.geometry(viewer)
        check(width > 200 and height > 200, f"the help window is only {width}x{height}")
        check(x >= game_x + game_width and x + width <= SCREEN_WIDTH,
              f"the help window at {x},{y} ({width}x{height}) is not beside the game at {game_x},{game_y}")
        session.xdotool("mousemove", str(x + width // 2), str(y + height // 2))
        session.xdotool("key", close)
        wait_until(lambda: not session.windows_named("Kelvaro Help"), 10, f"{close} to close the help window")
        check(game.alive(), "the program ended")
    game.key("F1")
    game.wait_for_box("Kelvaro Help", timeout=10)
    # The Exit button ends the program, help window and all.
    game.click(528 + 36, 352 + 16)
    code = game.wait_for_exit()
    check(code == 0, f"the program ended with {code}")

    program = session.stage_program(folder="without-help", words=["zebra"])
    os.remove(os.path.join(os.path.dirname(program), "Kelvaro.HLP"))
    game = session.start_game(program)
    game.wait_for_tile("A", BLACK, timeout=15)
    game.key("alt+h")
    time.sleep(0.3)
    session.xdotool("key", "t")
    box = game.wait_for_box("Warning", timeout=10)
    text = game.box_text(box)
    check("Kelvaro.HLP" in text, f"the message does not name the help file: {text!r}")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Warning"), 10, "the message to close")
    game.click_tile("C")
    game.wait_for_tile("C", RED)
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("help", body)
