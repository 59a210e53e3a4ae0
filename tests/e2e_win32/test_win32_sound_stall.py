"""kelvaro.exe under Wine keeps answering while its sound server has stopped
answering (the private PulseAudio server held with SIGSTOP in the middle of a
game, while a sound plays): a wrong and a right letter, Game > Sound off and
on again and a click after each, every one answered on the screen within half
a second; Exit then ends the process at once, the server still held."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import GREEN, RED, WINDOW_MANAGER, Failure, Screen, check, run, tile_rect, wait_until  # noqa: E402
from test_win32_games import start  # noqa: E402

# What the player may wait for an answer, and how long we look for one
# before calling the window frozen (the figure is printed either way).
ANSWER_WITHIN = 0.5
LOOK_FOR = 10.0
# Ending the process waits on no server (it takes about 0.1 s); but without a
# window manager Wine itself waits 2 s for the closed window to be withdrawn,
# which no window manager ever confirms there. The bound leaves no room for a
# wait of the start allowance (0.5 s) on the device thread.
EXIT_WITHIN = 0.4 if WINDOW_MANAGER else 2.4
EXIT_BUTTON = (528 + 36, 352 + 16)


def answer_time(game, action, letter, colour):
    """Runs the action and answers how long the tile took to show the colour:
    until the end of the first screen grab that shows it, so an upper bound
    (it counts the grab itself too)."""
    started = time.monotonic()
    action()
    while True:
        shot = game.session.path("screen.png")
        subprocess.run(["import", "-window", "root", shot], env=game.session.env, check=True)
        grabbed = time.monotonic() - started
        if game.tile_colour_count(Screen(shot), letter, colour) > 10:
            return grabbed
        if grabbed > LOOK_FOR:
            return None


def expect_answer(game, what, action, letter, colour):
    took = answer_time(game, action, letter, colour)
    shown = "no answer within %.0f s" % LOOK_FOR if took is None else "%.3f s" % took
    print(f"{what}: {shown}")
    check(took is not None and took <= ANSWER_WITHIN, f"{what} was not answered within {ANSWER_WITHIN} s ({shown})")


def press_tile(game, letter):
    """The click itself, without the pause the harness leaves after one."""
    left, top, width, height = tile_rect(letter)
    game.click(left + width // 2, top + height // 2)


def click(game, letter):
    return lambda: press_tile(game, letter)


def process_state(pid):
    """The process's name, state letter and parent, or None once it has gone."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            stat = f.read()
    except (FileNotFoundError, ProcessLookupError):
        return None
    name = stat[stat.index("(") + 1:stat.rindex(")")]
    state, parent = stat[stat.rindex(")") + 2:].split()[:2]
    return name, state, int(parent)


def program_pid(game):
    """The Linux process that runs kelvaro.exe: the child of wine-run.sh."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            state = process_state(int(entry))
            if state is not None and state[0] == "kelvaro.exe" and state[2] == game.process.pid:
                return int(entry)
    raise Failure("no process runs kelvaro.exe")


def ended(pid):
    state = process_state(pid)
    return state is None or state[1] in "ZX"


def toggle_sound_then_click(game, letter):
    def action():
        game.key("alt+g")
        time.sleep(0.1)
        game.session.xdotool("key", "s")
        press_tile(game, letter)
    return action


def body(session):
    session.start_x()
    session.start_pulse()
    game = start(session, "stall", ["zebra"])
    server = session.pulse_server
    # Registered after the server, so it runs first: a held server is let go
    # before it is told to stop.
    session.callback(lambda: server.poll() is None and os.kill(server.pid, signal.SIGCONT))

    # A wrong letter, so that CHAIN (1.5 s) is playing when the server stops.
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)
    os.kill(server.pid, signal.SIGSTOP)
    time.sleep(0.2)

    expect_answer(game, "a wrong letter with the server held", click(game, "C"), "C", RED)
    expect_answer(game, "a right letter with the server held", click(game, "Z"), "Z", GREEN)
    expect_answer(game, "Sound off, then a click", toggle_sound_then_click(game, "D"), "D", RED)
    expect_answer(game, "Sound on again, then a click", toggle_sound_then_click(game, "E"), "E", GREEN)
    expect_answer(game, "a wrong letter with Sound on", click(game, "F"), "F", RED)

    exit_and_time(game, "Exit with the server held for seconds")

    # Exit just after a sound was asked of a server that has only now stopped:
    # the device thread is in the service for less than the start allowance,
    # and ending the program waits on it no more than when it has been there
    # for long.
    os.kill(server.pid, signal.SIGCONT)
    game = start(session, "fresh", ["zebra"])
    os.kill(server.pid, signal.SIGSTOP)
    time.sleep(0.2)
    press_tile(game, "Q")
    exit_and_time(game, "Exit 0.1 s into a held sound")


def exit_and_time(game, what):
    program = program_pid(game)
    time.sleep(0.1)
    started = time.monotonic()
    game.click(*EXIT_BUTTON)
    wait_until(lambda: ended(program), LOOK_FOR, f"kelvaro.exe to end after {what}", interval=0.02)
    took = time.monotonic() - started
    print(f"{what}, to the end of kelvaro.exe: {took:.3f} s")
    check(took <= EXIT_WITHIN, f"kelvaro.exe took {took:.3f} s to end after {what}")
    # wine-run.sh then ends the prefix's server and passes the status on.
    game.wait_for_exit(30)
    check(game.process.returncode == 0, f"the program ended with status {game.process.returncode}")


if __name__ == "__main__":
    run("win32_sound_stall", body)
