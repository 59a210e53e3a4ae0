"""Running the program out of memory, for the out-of-memory tests: the heap
limit (heap_limit.c, loaded with LD_PRELOAD) makes the heap full at a chosen
allocation, and one run's outcome is read from the outside: the box the
program shows (answered with Return, as a player would), what it writes to
standard error, and its exit status.

Whatever the allocation, the program must end with exit code 1, after the
error report's "Out of memory." box or, where no box can be built, with a
line on standard error; it must never hang and never die of a signal."""

import os
import signal
import time

from kelvaro_e2e import BLACK, Failure, Game, check, wait_until

HEAP_LIMIT_LIBRARY = os.environ.get("KELVARO_HEAP_LIMIT_LIBRARY", "")
STDERR_LINE = "kelvaro: out of memory"
BOX_CAPTIONS = ("Error", "Application Error")


def start_limited(session, program, log_name, full_after, **limit):
    """Starts the program with the heap limit; returns the Game."""
    env = dict(session.env, LD_PRELOAD=HEAP_LIMIT_LIBRARY, KELVARO_HEAP_FULL_AFTER=str(full_after), **limit)
    log = open(session.path(log_name), "wb")
    process = session.spawn([program], env=env, cwd=os.path.dirname(program), stdout=log, stderr=log)
    return Game(session, process)


def allocations_of(session, program, action):
    """How many allocations the user-interface thread asks for during action
    (a function of the Game, run once the first game shows): counted by the
    heap limit, armed with a limit it never reaches."""
    count = session.path("count")
    game = start_limited(session, program, "count.log", 10 ** 9, KELVARO_HEAP_FULL_ON_SIGNAL="1",
                         KELVARO_HEAP_COUNT_FILE=count)
    game.wait_for_window()
    game.wait_for_tile("A", BLACK, timeout=30)
    game.process.send_signal(signal.SIGUSR2)
    time.sleep(0.05)
    action(game)
    game.process.send_signal(signal.SIGUSR1)
    counted = int(wait_until(lambda: os.path.exists(count) and open(count).read().strip(), 5, "the count"))
    game.process.kill()
    game.process.wait()
    os.remove(count)
    return counted


def run_during_play(session, program, k, action):
    """One run of a walk during play: the heap limit is armed once the first
    game shows, k allocations before it is full, and then action (a function
    of the Game) is done; returns the run's outcome."""
    game = start_limited(session, program, "walk.log", k, KELVARO_HEAP_FULL_ON_SIGNAL="1")
    game.wait_for_window()
    game.wait_for_tile("A", BLACK, timeout=30)
    game.process.send_signal(signal.SIGUSR2)
    time.sleep(0.05)
    try:
        action(game)
    except Failure:
        pass  # The program may have ended already: its outcome says how.
    return outcome(session, game, "walk.log", read_text=False)


def outcome(session, game, log_name, timeout=30, read_text=True):
    """Waits for the run to end, answering the report's box; raises Failure
    unless it ends with exit code 1 after the box or the line on standard
    error. Returns "box" or "line". A walk over many runs leaves the box's
    text unread (reading it takes longer than the run)."""
    boxed = False
    answered = 0.0
    deadline = time.monotonic() + timeout
    while game.process.poll() is None:
        if time.monotonic() > deadline:
            what = "did not end once its box was answered" if boxed else "neither ended nor showed a box"
            raise Failure(f"the program {what}:\n" + session.log(log_name))
        box = next((w for caption in BOX_CAPTIONS for w in session.windows_named(caption)), None)
        if box is not None and time.monotonic() - answered > 0.5:
            if not boxed:
                boxed = True
                deadline = time.monotonic() + 15
                if read_text:
                    check_report(session, game, box, log_name)
            # Without a window manager the keyboard may still be with the
            # main window, shown under the box: the box is given it first.
            session.xdotool("windowfocus", box, check_rc=False)
            session.xdotool("key", "Return", check_rc=False)
            answered = time.monotonic()
        time.sleep(0.02)
    code = game.process.returncode
    log = session.log(log_name)
    check(code == 1, f"the program ended with {code}, not 1:\n{log}")
    check(boxed or STDERR_LINE in log, f"the program ended with 1 but showed no box and wrote no line:\n{log}")
    return "box" if boxed else "line"


def check_report(session, game, box, log_name):
    """The box is the error report's, saying that memory ran out."""
    time.sleep(0.2)
    try:
        text = game.box_text(box).replace("\r\n", "\n")
    except Failure:
        # The box went with the program: memory ran out inside the report.
        check(game.process.poll() is not None, "the box's text cannot be read")
        return
    check(text.endswith("Out of memory."), f"the box says {text!r}:\n" + session.log(log_name))


def walk(sessions, count, run_one):
    """Runs run_one(session, k) for every k from 0 to count - 1, spread over
    the sessions (each with its own X server) in threads; returns how the
    runs ended, by outcome. The first failure stops the walk."""
    import collections
    import threading
    tally = collections.Counter()
    failures = []
    lock = threading.Lock()
    points = iter(range(count))

    def worker(session):
        while True:
            with lock:
                if failures:
                    return
                k = next(points, None)
            if k is None:
                return
            try:
                result = run_one(session, k)
            except Failure as failure:
                with lock:
                    failures.append(f"allocation {k}: {failure}")
                return
            with lock:
                tally[result] += 1
                done = sum(tally.values())
                if done % 1000 == 0:
                    print(f"  {done} of {count} runs, {dict(tally)}", flush=True)

    threads = [threading.Thread(target=worker, args=(s,)) for s in sessions]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        raise Failure(failures[0])
    return tally
