"""The error report of kelvaro.exe is a real Win32 dialog: a word file over
the size limit stops the start-up with the dialog captioned "Error", holding
the stop sign and one OK button with its green tick; Enter answers it, and the
program goes on without a game."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import PROGRAM, Game, check, run, wait_until  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
LIMIT = 16 << 20


def reddish(pixel):
    r, g, b = pixel
    return r > 160 and g < 110 and b < 110


def greenish(pixel):
    r, g, b = pixel
    return g > 90 and r < 90 and b < 90


def body(session):
    session.start_x()
    target = session.path("game")
    os.makedirs(target)
    shutil.copy2(PROGRAM, os.path.join(target, "kelvaro.exe"))
    with open(os.path.join(target, "wlist.txt"), "wb") as f:
        f.write(b"zebra\n" * (LIMIT // 6 + 1000))
    log = open(session.path("game.log"), "ab")
    process = session.spawn(["bash", WINE_RUN, os.path.join(target, "kelvaro.exe")], cwd=session.dir,
                            stdout=log, stderr=log)
    game = Game(session, process)
    box = game.wait_for_box("Error", timeout=60)
    time.sleep(0.5)
    x, y, width, height = session.geometry(box)
    screen = session.screenshot()
    # The stop sign stands at the left of the text, the OK button below it.
    left_half = [(px, py) for py in range(y, y + height) for px in range(x, x + width // 3)]
    check(sum(1 for p in left_half if reddish(screen.pixel(*p))) > 40, "no stop sign in the dialog")
    bottom = [(px, py) for py in range(y + height // 2, y + height) for px in range(x, x + width)]
    check(sum(1 for p in bottom if greenish(screen.pixel(*p))) > 8, "no OK picture on the dialog's button")
    check(len(session.windows_named("Error")) == 1, "more than one report")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Error"), 10, "Enter to close the report")
    time.sleep(0.5)
    check(process.poll() is None, "the program ended after the report")


if __name__ == "__main__":
    run("win32_error_report", body)
