"""Running out of memory while the main window is built: the error leaves the
main block outside any event handler, and the program shows the platform's
"Application Error" box naming the exception's class, the module, the code
address and the message, then ends with exit code 1.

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

from kelvaro_e2e import Failure, Game, check, run, wait_until

HEAP_LIMIT_LIBRARY = os.environ.get("KELVARO_HEAP_LIMIT_LIBRARY", "")
REPORT = re.compile(r"Exception (\S+) in module kelvaro at [0-9A-F]{8}\.\n(.+)", re.S)


def body(session):
    check(os.path.isfile(HEAP_LIMIT_LIBRARY), f"the heap limit {HEAP_LIMIT_LIBRARY!r} has not been built")
    session.start_x()
    program = session.stage_program()
    env = dict(session.env, LD_PRELOAD=HEAP_LIMIT_LIBRARY, KELVARO_HEAP_FULL_AFTER="0")
    log = open(session.path("game.log"), "wb")
    process = session.spawn([program], env=env, cwd=session.dir, stdout=log, stderr=log)
    game = Game(session, process)

    def box_or_end():
        if process.poll() is not None:
            raise Failure(f"the program ended with {process.returncode} and showed no box:\n"
                          + session.log("game.log"))
        return (session.windows_named("Application Error") or [None])[0]

    box = wait_until(box_or_end, 30, "the Application Error box", interval=0.2)
    check(not session.windows_named("Kelvaro"), "the main window is shown beside the box")
    time.sleep(0.3)
    text = game.box_text(box).replace("\r\n", "\n")
    report = REPORT.fullmatch(text)
    check(report is not None, f"the box does not read as the report: {text!r}")
    check(report.group(1) in ("std::bad_alloc", "EOutOfMemory"), f"the box names the class {report.group(1)!r}")
    check(report.group(2) == "Out of memory.", f"the box gives the message {report.group(2)!r}")
    check(game.alive(), "the program ended while its box was read:\n" + session.log("game.log"))
    session.xdotool("key", "Return")
    try:
        code = process.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end once the box was answered")
    check(code == 1, f"the program ended with {code}, not 1:\n" + session.log("game.log"))


if __name__ == "__main__":
    run("out_of_memory", body)
