"""kelvaro.exe under Wine as a Windows screen reader meets it: a probe in the
same Wine prefix reads the windows through the system's accessibility
interface (AccessibleObjectFromWindow, the announcements through
AccessibleObjectFromEvent) and presses tiles with their default action only,
no mouse. One game is won and one lost; the word, the tiles, the scene and
the end messages are read back at each step. A word list over the limit shows
the error report, read as a dialog with its whole message.

Wine's own proxies for the system's controls (the message box's text and
button) give every control the client role and refuse the default action
(E_NOTIMPL), so their texts are checked and their roles are not, and a box
whose button will not press is answered with Enter, as a reader's user does."""

import json
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import Failure, check, run, wait_until  # noqa: E402
from test_win32_games import shared_prefix, stage  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
PROBE = os.environ.get("KELVARO_A11Y_PROBE", "")
LIMIT = 16 << 20

WORD = "zebra"
WRONG = "CDFGHIJKLM"

# The system's numbers for roles, states and answers.
ROLE_ALERT = 0x08
ROLE_CLIENT = 0x0A
ROLE_DIALOG = 0x12
ROLE_GRAPHIC = 0x28
ROLE_STATICTEXT = 0x29
ROLE_PUSHBUTTON = 0x2B
STATE_UNAVAILABLE = 0x1
STATE_READONLY = 0x40
S_OK = "0x00000000"


class Reader:
    """The probe: one command a line, one line of JSON back."""

    def __init__(self, session, prefix):
        env = dict(session.env, KELVARO_WINEPREFIX=prefix)
        log = open(session.path("probe.log"), "ab")
        self.process = session.spawn(["bash", WINE_RUN, PROBE], env=env, cwd=session.dir,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)
        self.pending = b""
        # What the program announced, as the probe heard it: one record an event.
        self.heard = []

    def ask(self, line, timeout=30):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        deadline = time.monotonic() + timeout
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.process.stdout], [], [], max(0, left))
            if not ready:
                raise Failure(f"the probe did not answer {line!r} within {timeout} s")
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise Failure(f"the probe ended while asked {line!r}")
            self.pending += chunk
        answer, _, self.pending = self.pending.partition(b"\n")
        return json.loads(answer)

    # The main window --------------------------------------------------
    def parts(self):
        return self.ask("window")

    def find(self, role, name=None):
        return [p for p in self.parts() if p.get("role") == role and (name is None or p["name"] == name)]

    def one(self, role, name=None):
        found = self.find(role, name)
        check(len(found) == 1, f"{len(found)} parts of role {role} named {name!r}")
        return found[0]

    def tile(self, letter):
        return self.one(ROLE_PUSHBUTTON, letter)

    def word(self):
        return self.one(ROLE_STATICTEXT)["name"]

    def scene(self):
        return self.one(ROLE_GRAPHIC)

    def press(self, letter):
        answer = self.ask(f"press {letter}")
        check(answer.get("found") and answer.get("hr") == S_OK, f"pressing {letter}: {answer}")

    def wait_tile(self, letter, description, timeout=10):
        wait_until(lambda: self.tile(letter)["description"] == description, timeout,
                   f"the tile {letter} to be described as {description!r} "
                   f"(it says {self.tile(letter)['description']!r})")

    def wait_scene(self, description, timeout):
        wait_until(lambda: self.scene()["description"] == description, timeout,
                   f"the scene to be described as {description!r} (it says {self.scene()['description']!r})")

    def wait_word(self, expected, timeout=10):
        wait_until(lambda: self.word() == expected, timeout,
                   f"the word to read {expected!r} (it reads {self.word()!r})")

    # Announcements ----------------------------------------------------
    def listen(self):
        self.heard += self.ask("heard")

    def said(self, event, role, name=None):
        """The texts announced so far by parts of that role (and name)."""
        self.listen()
        key = "name" if event == "name" else "description"
        return [h[key] for h in self.heard
                if h["event"] == event and h.get("role") == role and (name is None or h["name"] == name)]

    def spoken(self):
        """What a reader that drops the changes of objects without the focus
        speaks: the alerts, and the changes of the focused object."""
        self.listen()
        out = []
        for h in self.heard:
            if h["event"] == "alert":
                check(h.get("role") == ROLE_ALERT, f"an alert of role {h.get('role')}: {h}")
                out.append(h["name"])
            elif h.get("focused"):
                out.append(h["name"] if h["event"] == "name" else h["description"])
        return out

    def wait_spoken(self, sentence, timeout=10):
        """Waits until the sentence was spoken, alone or with the others of
        its event (the completing guess and the rat are one event)."""
        def heard():
            return any(said == sentence or said.startswith(sentence + " ") or said.endswith(" " + sentence)
                       for said in self.spoken())
        wait_until(heard, timeout,
                   f"a reader following the focus to hear {sentence!r} (it heard {self.spoken()})")

    def wait_heard(self, event, role, text, timeout=10):
        wait_until(lambda: text in self.said(event, role), timeout,
                   f"the announcement {text!r} of a {event} change")

    # Boxes ------------------------------------------------------------
    def box(self, caption, timeout):
        return wait_until(lambda: (lambda b: b if b.get("found") else None)(self.ask(f"box {caption}")),
                          timeout, f"a box captioned {caption!r}", interval=0.25)

    def gone(self, caption):
        return not self.ask(f"box {caption}").get("found")


def spelt(letters):
    return f"Magic Word, {len(letters)} letters: " + ", ".join(letters)


def wrong_count(wrong):
    """The scene's description before the end: the count and the letters."""
    return f"{len(wrong)} of 10 wrong letters" + (": " + ", ".join(sorted(wrong)) if wrong else "")


def guess_sentence(letter, in_word, uncovered, wrong):
    return (f"{letter} is {'in' if in_word else 'not in'} the word. {spelt(uncovered)}. "
            f"{len(wrong)} of 10 wrong letters.")


NEW_GAME = f"New game. The Magic Word has {len(WORD)} letters."


def close_box(session, reader, caption, button):
    """Presses the box's button through the probe; where Wine's proxy refuses
    the action, Enter answers the box, whose button has the focus."""
    answer = reader.ask(f"boxpress {caption} {button}")
    check(answer.get("found"), f"the box {caption!r} has no part named {button!r}")
    if answer.get("hr") != S_OK:
        print(f"the {caption} box's {button} button takes no default action here ({answer['hr']}): Enter")
        session.xdotool("key", "Return")
    wait_until(lambda: reader.gone(caption), 10, f"the box {caption!r} to close")


def expect_new_game(reader, first=False):
    reader.wait_word(spelt(["blank"] * len(WORD)))
    reader.wait_scene("0 of 10 wrong letters", timeout=10)
    if first:
        # Announced before the probe listened: the alert still says it.
        alert = reader.one(ROLE_ALERT)
        check(alert["name"] == NEW_GAME, f"the alert says {alert['name']!r}")
    else:
        reader.wait_spoken(NEW_GAME)
    for letter in "AQZ":
        reader.wait_tile(letter, "not tried")


def expect_parts(reader):
    tiles = reader.find(ROLE_PUSHBUTTON)
    letters = sorted(t["name"] for t in tiles)
    check(letters == [chr(c) for c in range(ord("A"), ord("Z") + 1)], f"the letter buttons are {letters}")
    for tile in tiles:
        check(tile["action"] == "Press", f"the tile {tile['name']} offers {tile['action']!r}")
        check(not tile["state"] & STATE_UNAVAILABLE, f"the tile {tile['name']} is unavailable")
    scene = reader.scene()
    check(scene["name"] == "Dragon, cage and wizard", f"the scene is called {scene['name']!r}")
    check(scene["state"] & STATE_READONLY, f"the scene's state is {scene['state']:#x}")
    exit_button = [p for p in reader.parts() if p["name"] == "Exit"]
    check(exit_button, "no Exit button")


def win(session, reader):
    # What the start of the game announced is not this game's.
    reader.listen()
    reader.heard.clear()
    reader.press("Q")
    reader.wait_tile("Q", "not in the word")
    reader.wait_scene(wrong_count("Q"), timeout=10)
    uncovered = ["blank"] * len(WORD)
    reader.wait_spoken(guess_sentence("Q", False, uncovered, "Q"))
    for letter in WORD:
        reader.press(letter.upper())
        for place, c in enumerate(WORD):
            if c == letter:
                uncovered[place] = letter
        reader.wait_word(spelt(uncovered))
        reader.wait_heard("name", ROLE_STATICTEXT, spelt(uncovered))
        reader.wait_tile(letter.upper(), "in the word")
        # Heard though the focus stays on Exit, before the next guess.
        reader.wait_spoken(guess_sentence(letter.upper(), True, uncovered, "Q"))
    reader.wait_scene("The dragon has turned into a rat", timeout=10)
    reader.wait_heard("description", ROLE_GRAPHIC, "The dragon has turned into a rat")
    reader.wait_spoken("The dragon has turned into a rat.")
    # A right guess turns its tile red before green; a reader hears only the
    # outcome, once for each tile.
    for letter in "QZEBRA":
        changes = reader.said("description", ROLE_PUSHBUTTON, letter)
        check(len(changes) == 1, f"the tile {letter} announced {changes} for one guess")
    check(not reader.said("description", ROLE_PUSHBUTTON, "W"), "an untried tile announced a change")
    # The message follows 80 ticks after the completing guess.
    box = reader.box("Information", timeout=30)
    texts = [p["name"] for p in box["parts"]]
    check("    Congratulations!\r\nYou found the Magic Word:\r\n\r\n     ZEBRA" in texts,
          f"the box says {texts}")
    check("OK" in texts, f"the box's parts are {texts}")
    # Behind the box the tiles offer no press, as they take no click.
    check(reader.tile("W")["action"] == "", f"a tile behind the box offers {reader.tile('W')['action']!r}")
    check(reader.ask("press W").get("hr") != S_OK, "a tile behind the box took a press")
    close_box(session, reader, "Information", "OK")
    expect_new_game(reader)
    check(reader.tile("W")["description"] == "not tried", "the press behind the box counted")


def lose(session, reader):
    reader.listen()
    reader.heard.clear()
    # The tenth count lasts only until the cage, 9 ticks behind, is clear: it
    # is heard as it is announced rather than looked up.
    for count, letter in enumerate(WRONG, start=1):
        reader.press(letter)
        reader.wait_tile(letter, "not in the word")
        reader.wait_heard("description", ROLE_GRAPHIC, wrong_count(WRONG[:count]))
        reader.wait_spoken(guess_sentence(letter, False, ["blank"] * len(WORD), WRONG[:count]))
    check(reader.word() == spelt(["blank"] * len(WORD)), f"the word reads {reader.word()!r}")
    # The cage takes 99 ticks to rise clear, the wand burns 20 ticks later and
    # the message comes 60 ticks after the escape.
    reader.wait_heard("description", ROLE_GRAPHIC, "The dragon has escaped", timeout=30)
    reader.wait_heard("description", ROLE_GRAPHIC, "The wand has burnt away", timeout=10)
    reader.wait_spoken("The wand has burnt away.")
    # Each turn is spoken once, in order, and nothing else at the ticks: the
    # ten guesses, the escape, the wand.
    spoken = reader.spoken()
    check(spoken.count("The dragon has escaped.") == 1 and spoken.count("The wand has burnt away.") == 1,
          f"a reader following the focus heard {spoken}")
    check(len(spoken) == len(WRONG) + 2, f"a reader following the focus heard {len(spoken)} sentences: {spoken}")
    # Each change was announced once, not at every tick.
    said = reader.said("description", ROLE_GRAPHIC)
    expected = [wrong_count(WRONG[:count]) for count in range(1, 11)]
    expected += ["The dragon has escaped", "The wand has burnt away"]
    check(said[-len(expected):] == expected, f"the scene announced {said}")
    box = reader.box("Information", timeout=20)
    texts = [p["name"] for p in box["parts"]]
    check("     Game Over!\r\nThe Magic Word was:\r\n\r\n   ZEBRA" in texts, f"the box says {texts}")
    close_box(session, reader, "Information", "OK")
    expect_new_game(reader)


def error_report(session, reader, prefix):
    """A word list over the limit: the report is a dialog whose description is
    its whole message, its text and its button read by their captions."""
    program = stage(session, "huge", [])
    with open(os.path.join(os.path.dirname(program), "wlist.txt"), "wb") as f:
        f.truncate(LIMIT + 1)
    session.start_game(program, wrap=["bash", WINE_RUN], env_extra={"KELVARO_WINEPREFIX": prefix})
    box = reader.box("Error", timeout=60)
    form = box["self"]
    check(form["role"] == ROLE_DIALOG, f"the report's role is {form['role']}")
    check(form["name"] == "Error", f"the report is called {form['name']!r}")
    text = form["description"]
    check("wlist.txt" in text and text.endswith("."), f"the report says {text!r}")
    names = [p["name"] for p in box["parts"]]
    check(text in names, f"the report's text is not among its parts {names}")
    check("OK" in names, f"the report's button is not named OK: {names}")
    close_box(session, reader, "Error", "OK")
    # No game starts after it, and the tiles say so.
    for letter in "AZ":
        check(reader.tile(letter)["description"] == "unavailable",
              f"after the failed start the tile {letter} is {reader.tile(letter)['description']!r}")


def body(session):
    check(os.path.isfile(PROBE), f"the probe {PROBE!r} has not been built")
    session.start_x()
    session.start_pulse()
    # One prefix for the program and the probe, whose wineserver must be the
    # same; it is ended after everything that runs in it.
    prefix = shared_prefix(session)

    game = session.start_game(stage(session, "game", [WORD]), wrap=["bash", WINE_RUN],
                              env_extra={"KELVARO_WINEPREFIX": prefix})
    reader = Reader(session, prefix)
    wait_until(lambda: len(reader.find(ROLE_PUSHBUTTON)) == 26, 60, "the tiles")
    expect_parts(reader)
    expect_new_game(reader, first=True)

    started = time.monotonic()
    win(session, reader)
    lose(session, reader)
    print(f"a won and a lost game through the probe in {time.monotonic() - started:.1f} s")
    check(game.alive(), "the program ended")
    game.process.terminate()
    game.wait_for_exit(30)

    error_report(session, reader, prefix)


if __name__ == "__main__":
    run("win32_screen_reader", body)
