"""The X server goes away under the running game: killed outright, or ended
the way a session's end ends it. Whatever the game is doing then (sitting
idle after a sound, playing a sound, showing the About box), it must end at
once with status 1 and never crash. A fault that strikes one run in two is
caught by several runs of each case; each run has a fresh X server, and one
sound server serves them all."""

import signal
import time

from kelvaro_e2e import BLACK, check, run

RUNS_PER_CASE = 8
EXPECTED_STATUS = 1


def idle(session, game):
    # A right letter plays the short click; it has ended before the X server goes.
    game.click_tile("E")
    time.sleep(0.8)


def sound_playing(session, game):
    # A wrong letter starts the two-second chain.
    game.click_tile("C")


def about_open(session, game):
    game.click_tile("C")
    game.key("alt+h")
    time.sleep(0.2)
    session.xdotool("key", "a")
    game.wait_for_box("Information", timeout=10)


def one_run(session, program, case, stop_signal):
    session.start_x()
    game = session.start_game(program)
    game.wait_for_tile("A", BLACK, timeout=15)
    case(session, game)
    check(game.alive(), f"{case.__name__}: the program ended before the X server went")
    session.x_server.send_signal(stop_signal)
    session.x_server.wait(10)
    status = game.wait_for_exit(15)
    return status


def body(session):
    session.start_pulse()
    program = session.stage_program(words=["zebra"])
    failures = []
    for case in (idle, sound_playing, about_open):
        started = time.monotonic()
        statuses = []
        for run_number in range(RUNS_PER_CASE):
            # Half the runs kill the server, half end it as a session's end does.
            stop_signal = signal.SIGKILL if run_number % 2 == 0 else signal.SIGTERM
            statuses.append(one_run(session, program, case, stop_signal))
        print(f"{case.__name__}: exit statuses {statuses} in {time.monotonic() - started:.1f} s")
        bad = [s for s in statuses if s != EXPECTED_STATUS]
        if bad:
            failures.append(f"{case.__name__}: {len(bad)} of {len(statuses)} runs ended with {bad}")
    check(not failures, "; ".join(failures) + "\n" + session.log("game.log")[-3000:])


if __name__ == "__main__":
    run("display_loss", body)
