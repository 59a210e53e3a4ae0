"""kelvaro.exe under Wine with the largest word list it takes, one line of
16 MiB, input through the X server: a guess is answered (the tile turns green)
within two seconds, and the box at the end of a lost game shows within five
seconds of the box of a five-letter word's lost game, so an outside file never
freezes the window. The times are printed; bench/README.md keeps them."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, GREEN, RED, check, run, wait_until  # noqa: E402
from test_win32_games import shared_prefix, stage  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
LIMIT = 16 << 20
# Ten wrong letters lose the game: none is in "zebra" nor in the letters a to m.
WRONG = "nopqstuvwx"


def start(session, prefix, folder, wlist_bytes):
    program = stage(session, folder, [])
    with open(os.path.join(os.path.dirname(program), "wlist.txt"), "wb") as f:
        f.write(wlist_bytes)
    game = session.start_game(program, wrap=["bash", WINE_RUN], env_extra={"KELVARO_WINEPREFIX": prefix})
    game.wait_for_tile("A", BLACK, timeout=120)
    return game


def one_line(letters):
    """A word list of one line and no line break, exactly the limit long."""
    unit = letters.encode("ascii")
    return (unit * (LIMIT // len(unit) + 1))[:LIMIT]


def answered(game, first, second, what):
    """Two right letters clicked one after the other: the seconds from the first
    click until the second tile turns green, so the whole of the first guess,
    its label included, is in the time."""
    started = time.monotonic()
    game.click_tile(first)
    game.click_tile(second)
    wait_until(lambda: game.tile_colour_count(game.session.screenshot(), second, GREEN) > 10, 60,
               f"tile {second} to turn green", interval=0.02)
    seconds = time.monotonic() - started
    print(f"{what}: tile {second} turned green {seconds:.2f} s after the click on {first}")
    return seconds


def lost_box(session, game, what):
    """Loses the game; the seconds from the last wrong letter's click to its box."""
    for letter in WRONG[:-1]:
        game.click_tile(letter)
        game.wait_for_tile(letter, RED, timeout=60)
    started = time.monotonic()
    game.click_tile(WRONG[-1])
    box = wait_until(lambda: (session.windows_named("Information") or [None])[0], 120, "the end box",
                     interval=0.02)
    seconds = time.monotonic() - started
    print(f"{what}: the end box showed {seconds:.2f} s after the last wrong letter")
    x, y, width, height = session.geometry(box)
    print(f"{what}: the end box is {width} x {height} at ({x}, {y})")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Information"), 20, "Enter to close the end box")
    return seconds


def close(game):
    game.process.terminate()
    game.wait_for_exit(30)


def body(session):
    session.start_x(1024, 768)
    prefix = shared_prefix(session)

    game = start(session, prefix, "zebra", b"zebra\r\n")
    answered(game, "Z", "E", "the word zebra")
    short_box = lost_box(session, game, "the word zebra")
    close(game)

    # Every guess uncovers a 26th of the 16 Mi places.
    game = start(session, prefix, "alphabet", one_line("abcdefghijklmnopqrstuvwxyz"))
    for first, second in ("AB", "CD"):
        seconds = answered(game, first, second, "a 16 MiB word")
        check(seconds < 2, f"two guesses in a 16 MiB word were answered after {seconds:.2f} s")
    close(game)

    # Ten letters not in the word lose the game.
    game = start(session, prefix, "thirteen", one_line("abcdefghijklm"))
    huge_box = lost_box(session, game, "a 16 MiB word")
    check(huge_box < short_box + 5,
          f"the 16 MiB word's end box came {huge_box:.2f} s after the last click ({short_box:.2f} s for zebra)")
    close(game)


if __name__ == "__main__":
    run("win32_huge_word", body)
