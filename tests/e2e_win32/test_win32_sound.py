"""kelvaro.exe's sounds reach a real sound server under Wine: a wrong letter
plays CHAIN, a right one CLICK and the last letter of the word MAGIC on a
private PulseAudio null sink, each found sample for sample in a recording
made at the sound's own rate. Wine loses the start of the first sound after a
recorder starts, so every recording begins with a marker sound."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, GREEN, RED, SOURCE_DIR, check, run  # noqa: E402
from sound_analysis import best_match, read_recording, read_wave, rms  # noqa: E402
from test_win32_games import start  # noqa: E402

LOUD = 0.02


def record(session, name, rate, actions):
    path = session.path(name)
    recorder = session.record_sink(path, rate)
    time.sleep(0.7)
    actions()
    recorder.terminate()
    recorder.wait()
    return read_recording(path)


def expect_heard(recording, sound):
    rate, template = read_wave(os.path.join(SOURCE_DIR, "assets", "sounds", sound + ".wav"))
    # A piece well inside the sound: long enough to tell it from the other
    # sounds of the recording, as long as the shortest sound allows.
    offset, match = best_match(recording, template, start=400, length=min(6000, len(template) - 400))
    heard = recording[max(0, offset):offset + len(template)]
    print(f"{sound} at sample {offset} of {len(recording)} ({rate} Hz), correlation {match:.3f}, rms {rms(heard):.3f}")
    check(rms(heard) > LOUD, f"{sound}: the sink stayed quiet (rms {rms(heard):.4f})")
    check(match > 0.6, f"what the sink played does not match {sound}.wav (correlation {match:.3f})")


def body(session):
    session.start_x()
    session.start_pulse()
    game = start(session, "sound", ["zebra"])

    def two_wrong_letters():
        for letter in "CQ":
            game.click_tile(letter)
            game.wait_for_tile(letter, RED)
            time.sleep(1.6)

    expect_heard(record(session, "chain.raw", 11025, two_wrong_letters), "CHAIN")

    def two_right_letters():
        for letter in "ZE":
            game.click_tile(letter)
            game.wait_for_tile(letter, GREEN)
            time.sleep(0.6)

    expect_heard(record(session, "click.raw", 8000, two_right_letters), "CLICK")

    def the_last_letters():
        for letter in "BRA":
            game.click_tile(letter)
            game.wait_for_tile(letter, GREEN)
            time.sleep(0.6)
        time.sleep(1.8)

    expect_heard(record(session, "magic.raw", 16000, the_last_letters), "MAGIC")


if __name__ == "__main__":
    run("win32_sound", body)
