"""Help > Help Topics on kelvaro.exe without its help file beside it: the
player is told so in a box (its text is not read: Wine's clipboard does not
reach the X server's here), Enter closes it, and the game goes on."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import RED, check, run, wait_until  # noqa: E402
from test_win32_games import start  # noqa: E402

# The Help menu's title and its first entry, from the window's top left.
HELP_MENU = (58, 10)
HELP_TOPICS = (80, 30)


def body(session):
    session.start_x()
    game = start(session, "nohelp", ["zebra"])
    x, y, _, _ = session.geometry(game.window)
    for dx, dy in (HELP_MENU, HELP_TOPICS):
        session.xdotool("mousemove", str(x + dx), str(y + dy))
        time.sleep(0.3)
        session.xdotool("click", "1")
        time.sleep(0.5)
    # The box is captioned with the program's name, like the main window.
    wait_until(lambda: len(session.windows_named("Kelvaro")) == 2, 15, "the box about the help file")
    session.xdotool("key", "Return")
    wait_until(lambda: len(session.windows_named("Kelvaro")) == 1, 10, "Enter to close the box")
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("win32_help", body)
