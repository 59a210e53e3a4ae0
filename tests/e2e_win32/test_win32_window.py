"""kelvaro.exe under Wine, the window's own manners, input through the X
server: a wlist.txt saved as UTF-16 with its byte-order mark gives its real
word; a double-click on a tile (60 ms apart) is one click, so a right letter
stays green, while a second click after a pause still turns it red; the end
box of a word of 200,000 letters fits on the screen, as the box of a short
word does; and Ctrl+C in the error report puts its text on the clipboard, read
back by a Windows program in the same prefix, as a player's paste would."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, GREEN, RED, Game, check, run, wait_until  # noqa: E402
from test_win32_games import shared_prefix, stage  # noqa: E402
from test_win32_screen_reader import Reader  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
LIMIT = 16 << 20
SCREEN = (1024, 768)


def start(session, prefix, folder, words=None, wlist_bytes=None):
    program = stage(session, folder, words or [])
    if wlist_bytes is not None:
        with open(os.path.join(os.path.dirname(program), "wlist.txt"), "wb") as f:
            f.write(wlist_bytes)
    return session.start_game(program, wrap=["bash", WINE_RUN], env_extra={"KELVARO_WINEPREFIX": prefix})


def close(game):
    game.process.terminate()
    game.wait_for_exit(30)


def box_fits(session, game, what):
    box = game.wait_for_box("Information", timeout=40)
    time.sleep(0.5)
    x, y, width, height = session.geometry(box)
    print(f"{what}: the end box is {width} x {height} at ({x}, {y})")
    check(x >= 0 and y >= 0 and x + width <= SCREEN[0] and y + height <= SCREEN[1],
          f"{what}: the box {width} x {height} at ({x}, {y}) is not wholly on the {SCREEN[0]} x {SCREEN[1]} screen")


def utf16_word_and_double_clicks(session, prefix):
    text = "zebra\r\nzebra\r\n"
    game = start(session, prefix, "utf16", wlist_bytes=b"\xff\xfe" + text.encode("utf-16-le"))
    game.wait_for_tile("A", BLACK, timeout=60)
    game.click_tile("Z")
    game.wait_for_tile("Z", GREEN)
    # A double-click on a right letter: one click, the tile stays green.
    game.click_tile("E", repeat=2)
    game.wait_for_tile("E", GREEN)
    time.sleep(0.5)
    check(game.tile_colour_count(session.screenshot(), "E", GREEN) > 10,
          "a double-click on a right letter did not leave it green")
    # A single click on a used tile after a pause counts, and turns it red.
    time.sleep(0.8)
    game.click_tile("Z")
    game.wait_for_tile("Z", RED)
    for letter in "BRA":
        game.click_tile(letter)
        game.wait_for_tile(letter, GREEN)
    box_fits(session, game, "the word zebra")
    close(game)


def huge_word_box(session, prefix):
    game = start(session, prefix, "huge-word", ["a" * 200000])
    game.wait_for_tile("A", BLACK, timeout=60)
    game.click_tile("A")
    game.wait_for_tile("A", GREEN, timeout=20)
    box_fits(session, game, "a word of 200,000 letters")
    # The box answers Enter: its OK button has the focus and is on the screen.
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Information"), 10, "Enter to close the end box")
    game.wait_for_tile("A", BLACK, timeout=20)
    close(game)


def error_report_copies(session, prefix, reader):
    program = stage(session, "too-large", [])
    with open(os.path.join(os.path.dirname(program), "wlist.txt"), "wb") as f:
        f.truncate(LIMIT + 1)
    log = open(session.path("game.log"), "ab")
    process = session.spawn(["bash", WINE_RUN, program], cwd=session.dir, stdout=log, stderr=log,
                            env=dict(session.env, KELVARO_WINEPREFIX=prefix))
    game = Game(session, process)
    box = game.wait_for_box("Error", timeout=60)
    time.sleep(0.5)
    before = reader.ask("clipboard")["text"]
    x, y, width, height = session.geometry(box)
    session.xdotool("mousemove", str(x + width // 2), str(y + 5))
    session.xdotool("key", "ctrl+c")
    copied = wait_until(lambda: (lambda t: t if t and t != before else None)(reader.ask("clipboard")["text"]),
                        10, "the report's text on the clipboard")
    print(f"Ctrl+C in the error report copied {copied!r}")
    check("wlist.txt" in copied and "too large for a word list" in copied and copied.endswith("."),
          f"the clipboard holds {copied!r}")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Error"), 10, "Enter to close the report")
    process.terminate()
    game.wait_for_exit(30)


def body(session):
    session.start_x(*SCREEN)
    prefix = shared_prefix(session)
    utf16_word_and_double_clicks(session, prefix)
    huge_word_box(session, prefix)
    error_report_copies(session, prefix, Reader(session, prefix))


if __name__ == "__main__":
    run("win32_window", body)
