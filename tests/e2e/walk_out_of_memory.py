"""The long walk of the out-of-memory test (`make test-oom-walk`): every
allocation of the start-up, from the main window's first to the first game on
the screen, and every allocation of Help Topics during play (from the arming
of the heap limit to the help window on the screen), each its own run of the
program with the heap full from that allocation on. Each run must end with
exit code 1, after the "Out of memory." box or with the line on standard
error. The runs are spread over WALK_X_SERVERS private X servers (3 unless
set); the counts and the time are printed.

`python3 walk_out_of_memory.py [start-up|help] [FIRST [LAST]]` walks one part,
or a stretch of it."""

import os
import signal
import sys
import time

from kelvaro_e2e import BLACK, Session, check, run, wait_until
from out_of_memory import HEAP_LIMIT_LIBRARY, allocations_of, outcome, run_during_play, start_limited, walk


def show_help(game):
    game.key("F1")
    wait_until(lambda: game.session.windows_named("Kelvaro Help"), 10, "the help window")


def start_up_count(session, program):
    """Allocations from the main window's first to the first game on the screen."""
    count = session.path("count")
    game = start_limited(session, program, "count.log", 10 ** 9, KELVARO_HEAP_COUNT_FILE=count)
    game.wait_for_window()
    game.wait_for_tile("A", BLACK, timeout=30)
    game.process.send_signal(signal.SIGUSR1)
    counted = int(wait_until(lambda: os.path.exists(count) and open(count).read().strip(), 5, "the count"))
    game.process.kill()
    game.process.wait()
    return counted


def start_up_run(program):
    def run_one(session, k):
        game = start_limited(session, program, "walk.log", k)
        return outcome(session, game, "walk.log", read_text=False)
    return run_one


def help_run(program):
    return lambda session, k: run_during_play(session, program, k, lambda game: game.key("F1"))


def body(session):
    check(os.path.isfile(HEAP_LIMIT_LIBRARY), f"the heap limit {HEAP_LIMIT_LIBRARY!r} has not been built")
    parts = [sys.argv[1]] if len(sys.argv) > 1 else ["start-up", "help"]
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    servers = int(os.environ.get("WALK_X_SERVERS", "3"))
    session.start_x()
    program = session.stage_program(folder="walk", words=["zebra"])
    others = [Session(f"oom_walk_{i}") for i in range(1, servers)]
    try:
        for other in others:
            other.__enter__()
            other.start_x()
        for part in parts:
            if part == "start-up":
                count, run_one = start_up_count(session, program), start_up_run(program)
            else:
                count, run_one = allocations_of(session, program, show_help), help_run(program)
            last = int(sys.argv[3]) if len(sys.argv) > 3 else count - 1
            started = time.monotonic()
            tally = walk([session] + others, last + 1 - first, lambda s, k: run_one(s, first + k))
            print(f"{part}: {count} allocation points; walked {first} to {last} in "
                  f"{time.monotonic() - started:.0f} s: {dict(tally)}", flush=True)
    finally:
        for other in reversed(others):
            other.__exit__(None, None, None)


if __name__ == "__main__":
    run("oom_walk", body)
