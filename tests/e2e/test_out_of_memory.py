"""Running out of memory while the main window and its pictures are built: the
error leaves the main block outside any event handler, and the program shows
the platform's "Application Error" box naming the exception's class, the
module, the code address and the message, then ends with exit code 1.

The memory is really short: the program runs under an address-space limit
(ulimit -v). Where the limit must stand for the window's building to fail
differs from machine to machine, so it is searched for: too low and the
program cannot even load its libraries or start the toolkit; high enough and
the window appears."""

import re
import subprocess
import sys
import time

from kelvaro_e2e import Failure, Game, check, run, stop_process, wait_until

LOWEST_KB = 48 * 1024
HIGHEST_KB = 1024 * 1024
# How long an attempt may show nothing before it counts as failing elsewhere
# (the toolkit itself can stall when it cannot start a thread).
QUIET_SECONDS = 12
REPORT = re.compile(r"Exception (\S+) in module kelvaro at [0-9A-F]{8}\.\n(.+)\.", re.S)


def attempt(session, program, limit_kb):
    """Starts the program under the limit; returns what it came to and the process."""
    log = open(session.path(f"limit-{limit_kb}.log"), "wb")
    process = session.spawn(["sh", "-c", f'ulimit -v {limit_kb} && exec "$0"', program], cwd=session.dir,
                            stdout=log, stderr=log)
    deadline = time.monotonic() + QUIET_SECONDS
    while time.monotonic() < deadline:
        if session.windows_named("Application Error"):
            return "box", process
        if session.windows_named("Kelvaro"):
            return "window", process
        if process.poll() is not None:
            return "ended", process
        time.sleep(0.2)
    return "quiet", process


def body(session):
    session.start_x()
    program = session.stage_program()

    outcome, process = attempt(session, program, HIGHEST_KB)
    stop_process(process)
    check(outcome == "window", f"under a limit of {HIGHEST_KB} kB the window did not appear ({outcome})")

    # Bisection: below the window's limit and above the toolkit's lies the box.
    low, high = LOWEST_KB, HIGHEST_KB
    tried = []
    while high - low > 512:
        middle = (low + high) // 2
        outcome, process = attempt(session, program, middle)
        tried.append(f"{middle} kB: {outcome}")
        if outcome == "box":
            break
        stop_process(process)
        if outcome == "window":
            high = middle
        else:
            low = middle
    else:
        # The window's building allocates little (the pictures are decoded at
        # their first draw), so on some machines no limit falls between the
        # toolkit's start and the window's: nothing to check there. Exit code 77
        # tells CTest the test was skipped, not passed.
        print("SKIP out_of_memory: no limit showed the Application Error box; tried " + ", ".join(tried))
        sys.exit(77)
    print(f"the window's building runs out of memory under a limit of {middle} kB")

    game = Game(session, process)
    box = session.windows_named("Application Error")[0]
    check(not session.windows_named("Kelvaro"), "the main window is shown beside the box")
    time.sleep(0.3)
    text = game.box_text(box)
    report = REPORT.fullmatch(text.replace("\r\n", "\n"))
    check(report is not None, f"the box does not read as the report: {text!r}")
    check(report.group(1) in ("std::bad_alloc", "EOutOfMemory"), f"the box names the class {report.group(1)!r}")
    check(game.alive(), "the program ended while its box was read: " + session.log(f"limit-{middle}.log"))
    session.xdotool("key", "Return")
    try:
        code = process.wait(15)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end once the box was answered")
    check(code == 1, f"the program ended with {code}, not 1")


if __name__ == "__main__":
    run("out_of_memory", body)
