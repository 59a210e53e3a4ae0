"""The sounds reach a real sound server: a wrong letter plays the chain on a
PulseAudio null sink, and unticking Game > Sound silences it at once.

The null sink's monitor only delivers samples while something plays, so a
recording holds the sounds back to back, without the pauses between them."""

import os
import time

from kelvaro_e2e import BLACK, RED, SOURCE_DIR, check, run
from sound_analysis import BLOCK, best_match, loud_blocks, read_recording, read_wave, rms

RATE = 11025
LOUD = 0.02


def record(session, name, actions):
    path = session.path(name)
    recorder = session.record_sink(path, RATE)
    time.sleep(0.7)
    actions()
    recorder.terminate()
    recorder.wait()
    return read_recording(path)


def body(session):
    session.start_x()
    session.start_pulse()
    game = session.start_game(session.stage_program(words=["zebra"]))
    game.wait_for_tile("A", BLACK, timeout=15)
    chain_rate, chain = read_wave(os.path.join(SOURCE_DIR, "assets", "sounds", "CHAIN.wav"))
    check(chain_rate == RATE, f"CHAIN.wav plays at {chain_rate} Hz")

    # A wrong letter: the chain sound appears on the sink, sample for sample.
    def wrong_letter():
        game.click_tile("C")
        time.sleep(2.2)

    recording = record(session, "chain.raw", wrong_letter)
    offset, match = best_match(recording, chain)
    heard = recording[max(0, offset):offset + len(chain)]
    print(f"chain found at sample {offset}, correlation {match:.3f}, rms {rms(heard):.3f}")
    check(rms(heard) > LOUD, f"the sink stayed quiet (rms {rms(heard):.4f})")
    check(match > 0.6, f"what the sink played does not match CHAIN.wav (correlation {match:.3f})")

    # Unticking Sound while the chain plays stops it at once, and with Sound
    # unticked a wrong letter plays nothing. The menu is driven through the X
    # server, so on a busy machine the untick can come too late to tell a stop
    # from the sound's own end; such a try proves nothing and is made again
    # with two fresh wrong letters, after Sound is ticked once more.
    for attempt, (sounding, silent) in enumerate([("D", "F"), ("G", "H"), ("I", "J")]):
        if attempt > 0:
            game.key("alt+g")
            time.sleep(0.2)
            session.xdotool("key", "s")
            time.sleep(0.5)
        timing = {}

        def untick_while_playing():
            game.click_tile(sounding)
            timing["clicked"] = time.monotonic()
            game.key("alt+g")
            time.sleep(0.2)
            session.xdotool("key", "s")
            timing["unticked"] = time.monotonic()
            time.sleep(1.8)
            game.click_tile(silent)
            time.sleep(1.0)

        recording = record(session, f"stopped-{attempt}.raw", untick_while_playing)
        game.wait_for_tile(silent, RED)
        played = timing["unticked"] - timing["clicked"]
        if played < 0.9:
            break
        print(f"unticking took {played:.2f} s, too long to tell a stop from the sound's end; trying again")
    check(played < 0.9, f"unticking took {played:.2f} s in every try")
    offset, match = best_match(recording, chain, start=700, length=1500)
    print(f"second chain at sample {offset} (correlation {match:.3f}); Sound unticked {played:.2f} s after the click")
    check(match > 0.6, f"the second chain did not reach the sink (correlation {match:.3f})")
    after = loud_blocks(recording, LOUD, offset + int((played + 0.35) * RATE))
    full = len(chain) // BLOCK
    print(f"loud 10 ms blocks after unticking: {after} (the whole chain has {full})")
    check(after <= 3, f"sound went on after Sound was unticked: {after} loud blocks of 10 ms")
    check(game.alive(), "the program ended")


if __name__ == "__main__":
    run("sound", body)
