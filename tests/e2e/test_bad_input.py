"""Word lists a player might leave beside the program by mistake, a missing
sound server, and no display at all: each has its behaviour or a clear
message, and the game keeps running where it can."""

import os
import random
import subprocess
import time

from kelvaro_e2e import BLACK, GREEN, PROGRAM, RED, Failure, check, run, wait_until

# The most a word list may hold.
LIMIT_BYTES = 16 * 1024 * 1024


def stage_with(session, name, make_list):
    program = session.stage_program(folder=name)
    make_list(os.path.join(os.path.dirname(program), "wlist.txt"))
    return program


def expect_game_running(session, game, what):
    game.wait_for_tile("A", BLACK, timeout=60)
    check(not session.windows_named("Error"), f"{what}: an error was reported")
    # Q is in some words and not in others: the click counts either way.
    game.click_tile("Q")
    wait_until(lambda: any(game.tile_colour_count(session.screenshot(), "Q", c) > 10 for c in (RED, GREEN)), 5,
               f"{what}: the tile Q to take the click")
    check(game.alive(), f"{what}: the program ended")


def folder_list(session):
    program = stage_with(session, "folder", os.mkdir)
    game = session.start_game(program)
    # A folder named wlist.txt is no word list: the built-in list stays.
    expect_game_running(session, game, "a folder as the word list")
    game.process.terminate()


def empty_list(session):
    program = stage_with(session, "empty", lambda path: open(path, "w").close())
    game = session.start_game(program)
    game.wait_for_tile("A", BLACK, timeout=15)
    # The empty word: every letter is wrong, vowels included.
    for letter in "AEIO":
        game.click_tile(letter)
        game.wait_for_tile(letter, RED)
    check(game.alive(), "an empty word list ended the program")
    game.process.terminate()


def full_list(session):
    def write(path):
        line = b"dragons\n"
        with open(path, "wb") as f:
            f.write(line * (LIMIT_BYTES // len(line)))
    program = stage_with(session, "full", write)
    check(os.path.getsize(os.path.join(os.path.dirname(program), "wlist.txt")) == LIMIT_BYTES,
          "the full word list is not as large as the limit")
    started = time.monotonic()
    game = session.start_game(program)
    game.wait_for_tile("A", BLACK, timeout=60)
    print(f"a word list of 16 MiB: the first game started after {time.monotonic() - started:.1f} s")
    # Every entry is "dragons": D is right, Q is wrong.
    game.click_tile("D")
    game.wait_for_tile("D", GREEN)
    expect_game_running(session, game, "a word list of 16 MiB")
    game.process.terminate()


def oversized_list(session):
    def write(path):
        # Sparse: a gigabyte long without taking the disk space.
        with open(path, "wb") as f:
            f.truncate(1024 * 1024 * 1024)
    program = stage_with(session, "oversized", write)
    started = time.monotonic()
    game = session.start_game(program)
    box = game.wait_for_box("Error", timeout=20)
    print(f"a word list of 1 GiB: refused after {time.monotonic() - started:.1f} s")
    try:
        text = game.box_text(box)
    except Failure:
        text = None
        print("the error report does not copy its text: its wording is checked by the unit tests only")
    if text is not None:
        check("wlist.txt is too large for a word list: the limit is 16 MiB" in text, f"the box says {text!r}")
    session.xdotool("mousemove", *map(str, session.geometry(box)[:2]))
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Error"), 10, "the error report to close")
    time.sleep(0.5)
    check(game.tile_colour_count(session.screenshot(), "A", BLACK) == 0, "a game started after the refusal")
    check(game.alive(), "the program ended after the error report")
    game.process.terminate()


def binary_list(session):
    generator = random.Random(20261218)

    def write(path):
        with open(path, "wb") as f:
            f.write(bytes(generator.randrange(256) for _ in range(256 * 1024)))
    program = stage_with(session, "binary", write)
    game = session.start_game(program)
    expect_game_running(session, game, "a binary word list")
    game.process.terminate()


def unreadable_list(session):
    if os.geteuid() != 0:
        print("SKIP unreadable word list: the test makes the file unreadable by running the game as "
              "'nobody', which needs root")
        return
    program = stage_with(session, "unreadable", lambda path: open(path, "w").write("zebra\n"))
    folder = os.path.dirname(program)
    os.chmod(os.path.join(folder, "wlist.txt"), 0)
    # The game runs as nobody, who must reach the program, the display and a home.
    home = session.path("nobody-home")
    os.makedirs(home, mode=0o777)
    os.chmod(home, 0o777)
    for path in (session.dir, folder):
        os.chmod(path, 0o755)
    os.chmod(session.env["XAUTHORITY"], 0o644)
    game = session.start_game(program, env_extra={"HOME": home, "XDG_RUNTIME_DIR": home},
                              wrap=["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"])
    box = game.wait_for_box("Error", timeout=20)
    session.xdotool("mousemove", *map(str, session.geometry(box)[:2]))
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Error"), 10, "the error report to close")
    # The start-up sequence stopped at the word list, before it greyed the
    # tiles: no game starts, and the tiles keep the look they were made with.
    time.sleep(0.5)
    screen = session.screenshot()
    check(game.tile_colour_count(screen, "A", GREEN) > 10, "the tiles changed after the failed start-up")
    check(game.tile_colour_count(screen, "A", BLACK) == 0, "a game started after the failed start-up")
    # Nothing is running, so a tile click does nothing: no red tile, no box.
    game.click_tile("Q")
    time.sleep(0.5)
    screen = session.screenshot()
    check(game.tile_colour_count(screen, "Q", RED) == 0 and game.tile_colour_count(screen, "Q", GREEN) > 10,
          "a tile took a click after the failed start-up")
    check(not session.windows_named("Error"), "a tile click after the failed start-up reported an error")
    check(game.alive(), "the program ended after the error report")
    game.process.terminate()


def no_sound_server(session):
    # The harness points the program at a sound server that does not exist.
    check(not os.path.exists(session.env["PULSE_SERVER"][len("unix:"):]), "a sound server socket exists")
    program = session.stage_program(folder="silent", words=["zebra"])
    game = session.start_game(program)
    expect_game_running(session, game, "no sound server")
    game.process.terminate()


def no_display(session):
    env = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "XAUTHORITY")}
    for display in (None, ":4242"):
        if display is not None:
            check(not os.path.exists("/tmp/.X11-unix/X4242"), "display :4242 is in use")
            env["DISPLAY"] = display
        result = subprocess.run([PROGRAM], env=env, capture_output=True, text=True, timeout=60)
        what = f"DISPLAY={display}" if display else "no DISPLAY"
        print(f"{what}: exit code {result.returncode}; {result.stderr.strip().splitlines()[-1:]}")
        check(result.returncode not in (0, -6, 134), f"{what}: exit code {result.returncode}")
        check("Kelvaro cannot start" in result.stderr and "display" in result.stderr,
              f"{what}: no clear message: {result.stderr!r}")


def body(session):
    no_display(session)
    session.start_x()
    for case in (folder_list, empty_list, binary_list, unreadable_list, no_sound_server, full_list,
                 oversized_list):
        started = time.monotonic()
        case(session)
        print(f"{case.__name__}: {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    run("bad_input", body)
