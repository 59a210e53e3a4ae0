"""A game played as a blind player plays it: the program read through the
accessibility bus (AT-SPI) the way a screen reader reads it, and played with
the tiles' press actions only, no mouse and no keyboard. One game is won, one
lost; the word, the scene and the end messages are read back at each step, and
a word list over the limit shows the error report as an alert."""

import os
import time

from accessibility_bus import start_accessibility
from kelvaro_e2e import check, run, wait_until

WORD = "zebra"
WRONG = "CDFGHIJKLM"


class Reader:
    """The program's accessible tree, read afresh on every look."""

    def __init__(self, pyatspi, process=None):
        """Listens from now on, so that a reader made before the program
        starts hears its first announcement too; attach() names the program."""
        self.pyatspi = pyatspi
        self.pid = process.pid if process else None
        # What the program announced, as a screen reader hears it: (role, name, kind, text).
        self.heard = []
        pyatspi.Registry.registerEventListener(self._hear, "object:property-change:accessible-name",
                                               "object:property-change:accessible-description",
                                               "object:state-changed:showing")

    def _hear(self, event):
        # The event names its source; the text is read from it as it arrives.
        # A notification shown is heard by its name, as a reader speaks it.
        source = event.source
        kind = event.type.split(":")[-1]
        try:
            source.clearCache()
            text = source.description if kind == "accessible-description" else source.name
            self.heard.append((source.getRole(), source.name, kind, text))
        except Exception:
            # A box that has closed in the meantime says nothing more.
            pass

    def attach(self, process):
        self.pid = process.pid

    def listen(self):
        """Takes in the announcements that have arrived."""
        from gi.repository import GLib
        context = GLib.MainContext.default()
        while context.pending():
            context.iteration(False)

    def heard_said(self, role, kind, text):
        self.listen()
        return any(heard[0] == role and heard[2:] == (kind, text) for heard in self.heard)

    def wait_heard(self, role, kind, text, timeout=10):
        wait_until(lambda: self.heard_said(role, kind, text), timeout,
                   f"the announcement {text!r} of the {kind} of a {role}")

    def application(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.pid:
                app.clearCache()
                return app
        return None

    def find_all(self, role, name=None):
        app = self.application()
        if app is None:
            return []
        found = self.pyatspi.findAllDescendants(
            app, lambda a: a.getRole() == role and (name is None or a.name == name))
        for item in found:
            item.clearCache()
        return found

    def one(self, role, name=None, timeout=30):
        return wait_until(lambda: (self.find_all(role, name) or [None])[0], timeout,
                          f"a {role} named {name!r}")

    def tile(self, letter):
        return self.one(self.pyatspi.ROLE_PUSH_BUTTON, letter)

    def word(self):
        labels = [label for label in self.find_all(self.pyatspi.ROLE_LABEL)
                  if label.name.startswith("Magic Word")]
        return labels[0].name if labels else None

    def scene(self):
        return self.one(self.pyatspi.ROLE_IMAGE)

    def description(self, accessible):
        accessible.clearCache()
        return accessible.description

    def press(self, accessible):
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("Press" in names, f"{accessible.name!r} offers {names}, not Press")
        action.doAction(names.index("Press"))

    def alert_text(self, alert):
        """What a reader reads of an alert: its labels, and its description
        only where no label reads the whole text."""
        labels = self.pyatspi.findAllDescendants(alert, lambda a: a.getRole() == self.pyatspi.ROLE_LABEL)
        texts = [label.name for label in labels if label.name]
        description = self.description(alert)
        if description:
            check(description not in texts, f"the alert's text {description!r} is read twice")
            texts.append(description)
        return "\n".join(texts)

    def wait_description(self, accessible, expected, timeout):
        return wait_until(lambda: self.description(accessible) == expected, timeout,
                          f"{accessible.name!r} to be described as {expected!r} "
                          f"(it says {self.description(accessible)!r})")

    def wait_word(self, expected, timeout=10):
        return wait_until(lambda: self.word() == expected, timeout,
                          f"the word to read {expected!r} (it reads {self.word()!r})")

    def alert(self, timeout):
        return self.one(self.pyatspi.ROLE_ALERT, timeout=timeout)

    def button_in(self, window, caption):
        found = self.pyatspi.findAllDescendants(
            window, lambda a: a.getRole() == self.pyatspi.ROLE_PUSH_BUTTON and a.name == caption)
        check(found, f"the window {window.name!r} has no button {caption!r}")
        return found[0]


def spelt(letters):
    return f"Magic Word, {len(letters)} letters: " + ", ".join(letters)


def wrong_count(letters):
    named = ": " + ", ".join(letters) if letters else ""
    return f"{min(len(letters), 10)} of 10 wrong letters" + named


def close_alert(reader, alert):
    reader.press(reader.button_in(alert, "OK"))
    wait_until(lambda: not reader.find_all(reader.pyatspi.ROLE_ALERT), 10, "the alert to close")


def expect_new_game(reader):
    reader.wait_heard(reader.pyatspi.ROLE_NOTIFICATION, "showing",
                      f"New game. The Magic Word has {len(WORD)} letters.")
    reader.wait_word(spelt(["blank"] * len(WORD)), timeout=10)
    reader.wait_description(reader.scene(), "0 of 10 wrong letters", timeout=10)
    for letter in "AQZ":
        reader.wait_description(reader.tile(letter), "not tried", timeout=10)


def win(reader):
    reader.listen()
    before = len(reader.heard)
    reader.press(reader.tile("Q"))
    reader.wait_description(reader.tile("Q"), "not in the word", timeout=10)
    reader.wait_description(reader.scene(), "1 of 10 wrong letters: Q", timeout=10)
    uncovered = ["blank"] * len(WORD)
    reader.wait_heard(reader.pyatspi.ROLE_NOTIFICATION, "showing",
                      f"Q is not in the word. {spelt(uncovered)}. 1 of 10 wrong letters.")
    for letter in WORD:
        reader.press(reader.tile(letter.upper()))
        for place, c in enumerate(WORD):
            if c == letter:
                uncovered[place] = letter
        sentence = f"{letter.upper()} is in the word. {spelt(uncovered)}. 1 of 10 wrong letters."
        if letter == WORD[-1]:
            sentence += " The dragon has turned into a rat."
        reader.wait_heard(reader.pyatspi.ROLE_NOTIFICATION, "showing", sentence)
        reader.wait_word(spelt(uncovered))
        reader.wait_heard(reader.pyatspi.ROLE_LABEL, "accessible-name", spelt(uncovered))
        reader.wait_description(reader.tile(letter.upper()), "in the word", timeout=10)
    reader.wait_description(reader.scene(), "The dragon has turned into a rat", timeout=10)
    reader.wait_heard(reader.pyatspi.ROLE_IMAGE, "accessible-description", "The dragon has turned into a rat")
    # A right guess turns its tile red before green; a reader hears only the
    # outcome, once for each tile.
    for letter in "QZEBRA":
        changes = [h for h in reader.heard[before:] if h[0] == reader.pyatspi.ROLE_PUSH_BUTTON and h[1] == letter
                   and h[2] == "accessible-description"]
        check(len(changes) == 1, f"the tile {letter} announced {len(changes)} changes for one guess")
    # The message follows 80 ticks after the completing guess.
    alert = reader.alert(timeout=30)
    check(alert.name == "Information", f"the alert is called {alert.name!r}")
    text = reader.alert_text(alert)
    check(text == "    Congratulations!\nYou found the Magic Word:\n\n     ZEBRA", f"the alert says {text!r}")
    # Behind the box the tiles offer no press, as they take no click.
    behind = reader.tile("W").queryAction()
    check(behind.nActions == 0, f"a tile behind the box offers {behind.nActions} actions")
    close_alert(reader, alert)
    expect_new_game(reader)


def lose(reader):
    scene = reader.scene()
    for count, letter in enumerate(WRONG, start=1):
        reader.press(reader.tile(letter))
        reader.wait_description(reader.tile(letter), "not in the word", timeout=10)
        reader.wait_description(scene, wrong_count(WRONG[:count]), timeout=10)
        reader.wait_heard(reader.pyatspi.ROLE_NOTIFICATION, "showing",
                          f"{letter} is not in the word. {spelt(['blank'] * len(WORD))}. "
                          f"{count} of 10 wrong letters.")
    check(reader.word() == spelt(["blank"] * len(WORD)), f"the word reads {reader.word()!r}")
    # The cage takes 99 ticks to rise clear, the wand burns 20 ticks later and
    # the message comes 60 ticks after the escape.
    reader.wait_description(scene, "The dragon has escaped", timeout=30)
    reader.wait_description(scene, "The wand has burnt away", timeout=10)
    # Each change was announced once, not at every tick.
    reader.listen()
    said = [text for role, _, kind, text in reader.heard
            if role == reader.pyatspi.ROLE_IMAGE and kind == "accessible-description"]
    expected = [wrong_count(WRONG[:count]) for count in range(1, 11)]
    expected += ["The dragon has escaped", "The wand has burnt away"]
    check(said[-len(expected):] == expected, f"the scene announced {said}")
    # The end's turns are spoken once each.
    for turn in ("The dragon has escaped.", "The wand has burnt away."):
        spoken = [h for h in reader.heard if h[0] == reader.pyatspi.ROLE_NOTIFICATION and h[2:] == ("showing", turn)]
        check(len(spoken) == 1, f"{turn!r} was spoken {len(spoken)} times")
    alert = reader.alert(timeout=20)
    text = reader.alert_text(alert)
    check(text == "     Game Over!\nThe Magic Word was:\n\n   ZEBRA", f"the alert says {text!r}")
    close_alert(reader, alert)
    expect_new_game(reader)


def error_report(session, pyatspi):
    """A word list over the limit: the error report is read as an alert with
    its whole message, and its one button by its caption."""
    program = session.stage_program(folder="huge")
    with open(os.path.join(os.path.dirname(program), "wlist.txt"), "wb") as f:
        f.truncate(16 * 1024 * 1024 + 1)
    game = session.start_game(program)
    reader = Reader(pyatspi, game.process)
    alert = reader.alert(timeout=30)
    check(alert.name == "Error", f"the report is called {alert.name!r}")
    text = reader.alert_text(alert)
    check("wlist.txt" in text and text.endswith("."), f"the report says {text!r}")
    labels = pyatspi.findAllDescendants(alert, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name == text)
    check(labels, "the report's text is not among its labels")
    close_alert(reader, alert)
    # No game starts after it, and the tiles say so.
    for letter in "AZ":
        check(reader.description(reader.tile(letter)) == "unavailable",
              f"after the failed start the tile {letter} is {reader.description(reader.tile(letter))!r}")
    game.process.terminate()


def body(session):
    session.start_x()
    start_accessibility(session)
    import pyatspi  # after the buses exist: it connects on import

    reader = Reader(pyatspi)
    game = session.start_game(session.stage_program(words=[WORD]))
    reader.attach(game.process)
    tiles = reader.find_all(pyatspi.ROLE_PUSH_BUTTON)
    letters = sorted(t.name for t in tiles if len(t.name) == 1)
    check(letters == [chr(c) for c in range(ord("A"), ord("Z") + 1)], f"the letter buttons are {letters}")
    check(reader.one(pyatspi.ROLE_PUSH_BUTTON, "Exit") is not None, "no Exit button")
    check(reader.scene().name == "Dragon, cage and wizard", f"the scene is called {reader.scene().name!r}")
    expect_new_game(reader)

    started = time.monotonic()
    win(reader)
    lose(reader)
    print(f"a won and a lost game through the bus in {time.monotonic() - started:.1f} s")
    check(game.alive(), "the program ended")
    game.process.terminate()
    game.wait_for_exit()

    error_report(session, pyatspi)


if __name__ == "__main__":
    run("screen_reader", body)
