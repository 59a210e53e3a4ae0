"""Running out of memory while the main window is built: the error leaves the
main block outside any event handler, and the program shows the platform's
"Application Error" box naming the exception's class, the module, the code
address and the message, then ends with exit code 1. Running out of memory in
an event handler (while the word list is read, as the window is first
activated): the error report's box says "Out of memory." and the program goes
on.

The memory really runs out: the heap limit (heap_limit.c, loaded with
LD_PRELOAD) makes the heap full at the moment the main window's construction
begins, so that the allocator refuses the window's first allocation and every
one after it that would grow the heap. What the box needs beyond that must come
from memory the program freed or held back. Nothing in the program knows of
the limit.

The failure lands on the window's first allocation and not later: the later
ones fall inside the toolkit's own widget constructors, which are not built to
let an exception pass and leave the toolkit's list of widgets holding a
half-built one, which no program can report past."""

import os
import re
import subprocess
import time

from kelvaro_e2e import BLACK, GREEN, Failure, Game, check, run, wait_until

HEAP_LIMIT_LIBRARY = os.environ.get("KELVARO_HEAP_LIMIT_LIBRARY", "")
REPORT = re.compile(r"Exception (\S+) in module kelvaro at [0-9A-F]{8}\.\n(.+)", re.S)


def start_short_of_memory(session, program, log_name, **limit):
    """Starts the program with the heap limit; returns the Game."""
    env = dict(session.env, LD_PRELOAD=HEAP_LIMIT_LIBRARY, KELVARO_HEAP_FULL_AFTER="0", **limit)
    log = open(session.path(log_name), "wb")
    process = session.spawn([program], env=env, cwd=os.path.dirname(program), stdout=log, stderr=log)
    return Game(session, process)


def wait_for_box(session, game, caption, log_name):
    def box_or_end():
        if not game.alive():
            raise Failure(f"the program ended with {game.process.returncode} and showed no box:\n"
                          + session.log(log_name))
        return (session.windows_named(caption) or [None])[0]
    return wait_until(box_or_end, 30, f"the {caption} box", interval=0.2)


def main_block(session):
    program = session.stage_program(folder="main-block")
    game = start_short_of_memory(session, program, "main-block.log")
    process = game.process
    box = wait_for_box(session, game, "Application Error", "main-block.log")
    check(not session.windows_named("Kelvaro"), "the main window is shown beside the box")
    time.sleep(0.3)
    text = game.box_text(box).replace("\r\n", "\n")
    report = REPORT.fullmatch(text)
    check(report is not None, f"the box does not read as the report: {text!r}")
    check(report.group(1) in ("std::bad_alloc", "EOutOfMemory"), f"the box names the class {report.group(1)!r}")
    check(report.group(2) == "Out of memory.", f"the box gives the message {report.group(2)!r}")
    check(game.alive(), "the program ended while its box was read:\n" + session.log("main-block.log"))
    session.xdotool("key", "Return")
    try:
        code = process.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end once the box was answered")
    check(code == 1, f"the program ended with {code}, not 1:\n" + session.log("main-block.log"))


def event_handler(session):
    # The heap fills as the word list is opened, and the first allocation that
    # reads it fails: little is freed when the handler gives up, so the box
    # must be built from the memory the program held back.
    program = session.stage_program(folder="event-handler", words=["dragons", "zebra"])
    game = start_short_of_memory(session, program, "event-handler.log", KELVARO_HEAP_FULL_ON_OPEN="wlist.txt")
    box = wait_for_box(session, game, "Error", "event-handler.log")
    time.sleep(0.3)
    text = game.box_text(box).replace("\r\n", "\n")
    check(text == "Out of memory.", f"the error report says {text!r}")
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Error") or not game.alive(), 10, "the error report to close")
    check(game.alive(), "the program ended once the error report was closed:\n" + session.log("event-handler.log"))
    game.wait_for_window()
    # The start-up stopped at the word list: no game runs, and the window
    # still answers the player (E, its Exit button, ends the program with 0).
    screen = session.screenshot()
    check(game.tile_colour_count(screen, "A", GREEN) > 10 and game.tile_colour_count(screen, "A", BLACK) == 0,
          "a game started although the word list could not be read")
    check(game.alive(), "the program ended after the error report:\n" + session.log("event-handler.log"))
    game.key("e")
    code = game.wait_for_exit(15)
    check(code == 0, f"E ended the program with {code}:\n" + session.log("event-handler.log"))


def body(session):
    check(os.path.isfile(HEAP_LIMIT_LIBRARY), f"the heap limit {HEAP_LIMIT_LIBRARY!r} has not been built")
    session.start_x()
    main_block(session)
    event_handler(session)


if __name__ == "__main__":
    run("out_of_memory", body)
