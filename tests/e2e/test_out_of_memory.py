"""Running out of memory anywhere ends the program with exit code 1, after the
error report's "Out of memory." box or, where no box can be built, with a line
on standard error; never with a hang or a crash.

The memory really runs out: the heap limit (heap_limit.c, loaded with
LD_PRELOAD) makes the heap full at a chosen allocation and keeps it full until
the program frees memory, and an address-space limit (ulimit -v) leaves the
program too little room to start. Nothing in the program knows of either.

Covered here: the heap full at the main window's first allocation and as the
word list is opened; the address-space limits from 100,000 to 250,000 KB,
under which the toolkit could not start its threads and waited for them for
ever; and a walk over every allocation from the moment the heap limit is armed
during play to the end of a guess, each its own run. The walk over every
allocation of the start-up and of Help Topics (some 20,000 each) takes longer
than the test suite may: `make test-oom-walk` runs it."""

import os
import time

from kelvaro_e2e import BLACK, RED, Failure, Game, Session, Skipped, check, run
from out_of_memory import (HEAP_LIMIT_LIBRARY, STDERR_LINE, allocations_of, outcome, run_during_play, start_limited,
                           walk)


def window_first_allocation(session):
    program = session.stage_program(folder="window")
    game = start_limited(session, program, "window.log", 0)
    check(outcome(session, game, "window.log") == "box", "no box for memory gone as the window is built")


def word_list(session):
    program = session.stage_program(folder="word-list", words=["dragons", "zebra"])
    game = start_limited(session, program, "word-list.log", 0, KELVARO_HEAP_FULL_ON_OPEN="wlist.txt")
    check(outcome(session, game, "word-list.log") == "box", "no box for memory gone as the word list is read")


def address_space_limits(session):
    """Under each limit the program either runs (and ends with Exit) or ends
    with exit code 1 and its line; it never waits for a thread that could not
    start, and never dies of a signal."""
    program = session.stage_program(folder="ulimit")
    seen = {}
    for kilobytes in range(100000, 250001, 10000):
        log_name = f"ulimit-{kilobytes}.log"
        log = open(session.path(log_name), "wb")
        process = session.spawn(["sh", "-c", f'ulimit -v {kilobytes} && exec "$0"', program],
                                cwd=os.path.dirname(program), stdout=log, stderr=log)
        game = Game(session, process)
        boxed = False
        deadline = time.monotonic() + 30
        while process.poll() is None and time.monotonic() < deadline:
            window = [w for w in session.windows_named("Kelvaro") if session.geometry(w, must_exist=False)]
            box = [w for caption in ("Error", "Application Error") for w in session.windows_named(caption)]
            if box:
                boxed = True
                time.sleep(0.2)
                session.xdotool("key", "Return", check_rc=False)
            elif window:
                game.window = window[0]
                game.wait_for_tile("A", BLACK, timeout=30)
                game.key("e")
            time.sleep(0.1)
        if process.poll() is None:
            process.kill()
            raise Failure(f"ulimit -v {kilobytes}: the program hangs:\n" + session.log(log_name))
        code = process.returncode
        text = session.log(log_name)
        check(code in (0, 1), f"ulimit -v {kilobytes}: the program ended with {code}:\n{text}")
        check(code == 0 or boxed or STDERR_LINE in text,
              f"ulimit -v {kilobytes}: exit code 1 without a box or a line:\n{text}")
        seen[kilobytes] = f"{code}{' after the box' if boxed else ''}"
    print("address-space limits (KB: exit code):", seen)
    check(any(code.startswith("1") for code in seen.values()),
          "no limit was tight enough to run the program out of memory")


def guess(game):
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)


def walk_a_guess(session, extra_sessions):
    program = session.stage_program(folder="guess", words=["zebra"])
    count = allocations_of(session, program, guess)
    print(f"a guess, from the arming of the heap limit on: {count} allocations")

    def run_one(s, k):
        return run_during_play(s, program, k, lambda game: game.click_tile("Q"))

    started = time.monotonic()
    tally = walk([session] + extra_sessions, count, run_one)
    print(f"walked {count} allocation points of a guess in {time.monotonic() - started:.0f} s: {dict(tally)}")


def body(session):
    if os.environ.get("KELVARO_SANITIZE"):
        # The sanitizer owns the allocator (the program's own wrapping is left
        # out there) and must come first among the loaded libraries, before
        # any heap limit; it also reserves more address space than the limits
        # here leave.
        raise Skipped("the sanitizer build owns the allocator")
    check(os.path.isfile(HEAP_LIMIT_LIBRARY), f"the heap limit {HEAP_LIMIT_LIBRARY!r} has not been built")
    session.start_x()
    window_first_allocation(session)
    word_list(session)
    address_space_limits(session)
    # Two more X servers, each with its own sessions' folder, share the walk.
    with Session("out_of_memory_2") as second, Session("out_of_memory_3") as third:
        second.start_x()
        third.start_x()
        walk_a_guess(session, [second, third])


if __name__ == "__main__":
    run("out_of_memory", body)
