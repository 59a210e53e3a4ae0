"""The sound server misbehaves under the running game. Stopped (SIGSTOP), it
must not freeze the game: clicks are taken and the scene goes on moving, and
the game plays again once the server goes on. Killed, the game runs on
silently, and once a server is back on the same socket the sounds are heard
again."""

import os
import signal
import subprocess
import time

from kelvaro_e2e import BLACK, RED, SOURCE_DIR, check, run, wait_until
from sound_analysis import best_match, read_recording, read_wave, rms

RATE = 11025
LOUD = 0.02
# The scene's picture in the client area.
SCENE = (10, 48, 500, 337)


def scene_pixels(session, game):
    screen = session.screenshot()
    x0, y0 = game.to_screen(SCENE[0], SCENE[1])
    return [screen.pixels[((y0 + y) * screen.width + x0) * 3:((y0 + y) * screen.width + x0 + SCENE[2]) * 3]
            for y in range(SCENE[3])]


def scene_changes(session, game, before, tries=10, interval=0.25):
    """Whether the scene's picture differs from before within a few looks."""
    for _ in range(tries):
        if scene_pixels(session, game) != before:
            return True
        time.sleep(interval)
    return False


def hears_chain(session, game, letter, name):
    """Records the sink while a wrong letter is clicked; answers how well the
    recording matches the chain sound, and how loud it is."""
    _, chain = read_wave(os.path.join(SOURCE_DIR, "assets", "sounds", "CHAIN.wav"))
    path = session.path(name)
    recorder = session.record_sink(path, RATE)
    time.sleep(0.7)
    game.click_tile(letter)
    # The null sink may start a sound up to two seconds late; its monitor
    # records only while something plays, so waiting longer costs nothing.
    time.sleep(4.5)
    recorder.terminate()
    recorder.wait()
    recording = read_recording(path)
    offset, match = best_match(recording, chain)
    heard = recording[max(0, offset):offset + len(chain)]
    return match, rms(heard)


def connected_clients(session):
    result = subprocess.run(["pactl", "list", "clients"], env=session.env, capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def stalled_server(session, game):
    server = session.pulse_server
    server.send_signal(signal.SIGSTOP)
    try:
        for letter in "CD":
            game.click_tile(letter)
            game.wait_for_tile(letter, RED, timeout=10)
        # After a wrong letter the cage rises two pixels a tick for ten ticks.
        before = scene_pixels(session, game)
        game.click_tile("F")
        game.wait_for_tile("F", RED, timeout=10)
        check(scene_changes(session, game, before),
              "the scene stood still while the sound server was stopped")
        game.key("F2")
        game.wait_for_tile("C", BLACK, timeout=10)
        check(game.alive(), "the program ended while the sound server was stopped")
    finally:
        server.send_signal(signal.SIGCONT)
    match, loudness = hears_chain(session, game, "G", "after-stall.raw")
    print(f"after the stall: chain correlation {match:.3f}, rms {loudness:.3f}")
    check(loudness > LOUD and match > 0.6, "no chain was heard once the sound server went on")


def killed_server(session, game):
    session.pulse_server.kill()
    session.pulse_server.wait(10)
    game.click_tile("H")
    game.wait_for_tile("H", RED, timeout=10)
    check(game.alive(), "the program ended with the sound server")
    # New Game without a server, then the server comes back on the same socket.
    game.key("F2")
    game.wait_for_tile("H", BLACK, timeout=10)
    session.start_pulse()
    wait_until(lambda: "Kelvaro" in connected_clients(session), 20, "the game to connect to the new sound server")
    match, loudness = hears_chain(session, game, "C", "after-restart.raw")
    print(f"after the restart: chain correlation {match:.3f}, rms {loudness:.3f}")
    check(loudness > LOUD, f"the sink stayed quiet after the restart (rms {loudness:.4f})")
    check(match > 0.6, f"what the sink played does not match CHAIN.wav (correlation {match:.3f})")


def body(session):
    session.start_x()
    session.start_pulse()
    game = session.start_game(session.stage_program(words=["zebra"]))
    game.wait_for_tile("A", BLACK, timeout=15)
    stalled_server(session, game)
    killed_server(session, game)
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("sound_server", body)
