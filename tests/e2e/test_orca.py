"""A blind player's games with Orca itself: Debian's Orca reads the program
through a private accessibility bus, the player reaches the tiles with Orca's
flat review keys (typed through the X server with xdotool) and presses them
with its left click (KP_Divide), and what Orca speaks is read from its debug
log, where it writes every utterance as it sends it to the speech server.

At scale 1 and at QT_SCALE_FACTOR=2 one game is won and one lost; at 1.5 one
guess shows that Orca's click still meets its tile. After every guess Orca
must speak, with no further key and within a second, the letter and whether it
is in the word, the spelt pattern and the wrong count; flat review must read
the word as it stands and the scene with its wrong letters; each game's start
(start-up, F2, after an end box), the escape, the burnt wand and the rat are
spoken once each, each box and the error report once, and nothing at the
animation's ticks. Game > Sound is read with its check either way, and the
help window with the arrows and say-all. The keys each guess took are
counted and printed."""

import os
import re
import shutil
import time

from accessibility_bus import start_accessibility
from kelvaro_e2e import Failure, check, run, wait_until

WORD = "zebra"
WRONG = "CDFGHIJKLM"
HERE = os.path.dirname(os.path.abspath(__file__))
# An utterance in Orca's log, which may span lines: its text, then the voice
# (say-all writes none).
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: ?(?:None|\[\{[^\n]*\}\]|\{[^\n]*\}))?\n", re.DOTALL)
# What Orca echoes of the keypad keys themselves.
KEY_ECHOES = {"slash", "plus", "minus"}
# Orca's flat review keys on the desktop layout, NumLock off.
PREVIOUS_LINE, CURRENT_LINE, NEXT_LINE = "KP_Home", "KP_Up", "KP_Page_Up"
PREVIOUS_ITEM, NEXT_ITEM = "KP_Left", "KP_Right"
LEFT_CLICK, SAY_ALL = "KP_Divide", "KP_Add"


def spelt(places):
    return f"Magic Word, {len(places)} letters: " + ", ".join(places)


def sentence(letter, in_word, places, wrong):
    verdict = "is in the word" if in_word else "is not in the word"
    return f"{letter} {verdict}. {spelt(places)}. {min(wrong, 10)} of 10 wrong letters."


NEW_GAME = f"New game. The Magic Word has {len(WORD)} letters."


class Orca:
    """Orca in the test's session, and what it has spoken so far."""

    def __init__(self, session):
        self.session = session
        prefs = session.path("orca-prefs")
        os.makedirs(prefs)
        self.log_path = session.path("orca-debug.log")
        out = open(session.path("orca.out"), "w")
        # Debian's interpreter: Orca's modules are Debian's.
        self.process = session.spawn(["/usr/bin/python3", os.path.join(HERE, "private_orca.py"), prefs,
                                      self.log_path], stdout=out, stderr=out)
        self.read_to = 0
        self.spoken = []
        self.wait_said("Screen reader on.", timeout=30)

    def take(self):
        """Adds what Orca has spoken since the last look; answers the new utterances."""
        if self.process.poll() is not None:
            raise Failure(f"Orca ended with {self.process.returncode}: " + self.session.log("orca.out"))
        if not os.path.exists(self.log_path):
            return []
        with open(self.log_path, errors="replace") as log:
            log.seek(self.read_to)
            text = log.read()
        # Only whole utterances: Orca may be writing the last one.
        new = []
        end = 0
        for found in SPOKEN.finditer(text):
            end = found.end()
            if found.group(1).strip() not in KEY_ECHOES:
                new.append(found.group(1))
        self.read_to += len(text[:end].encode("utf-8", errors="replace"))
        self.spoken.extend(new)
        return new

    def mark(self):
        self.take()
        return len(self.spoken)

    def since(self, mark):
        self.take()
        return self.spoken[mark:]

    def wait_said(self, text, timeout=10, mark=0, contains=False):
        def said():
            return any((text in s) if contains else s.strip() == text for s in self.since(mark))
        return wait_until(said, timeout, f"Orca to say {text!r} (it said {self.since(mark)[-6:]})", 0.02)


class Player:
    """Plays with the keyboard only, as Orca's user does: flat review to a
    tile, KP_Divide to press it, and Orca's speech to know what happened."""

    def __init__(self, session, orca):
        self.session = session
        self.orca = orca
        self.lines = []
        self.line = 0
        self.item = 0
        self.keys = 0

    def key(self, name):
        self.keys += 1
        # Held as a hand holds it. Orca acts on a key while the registry waits
        # for its answer, and its click goes through the registry too: a
        # release that came at once would stall the click for seconds.
        self.session.xdotool("keydown", name)
        time.sleep(0.1)
        self.session.xdotool("keyup", name)

    def say(self, name, timeout=5):
        """Types a flat review key and answers what Orca spoke for it."""
        mark = self.orca.mark()
        self.key(name)
        wait_until(lambda: self.orca.since(mark), timeout, f"Orca to speak after {name}", 0.02)
        time.sleep(0.05)
        return self.orca.since(mark)

    def learn_lines(self):
        """Reads the whole window once with flat review's say-all (KP_Add
        twice), which leaves the review on the last line, the Exit button."""
        mark = self.orca.mark()
        self.key(SAY_ALL)
        self.key(SAY_ALL)
        self.keys -= 2
        wait_until(lambda: "Exit" in self.orca.since(mark), 10, "the flat review of the whole window")
        spoken = self.orca.since(mark)
        start = len(spoken) - 1 - spoken[::-1].index("Exit")
        # The say-all is the run of lines that ends with Exit, after the
        # single press's own answer ("Exit push button.").
        first = next(i for i in range(start, -1, -1) if spoken[i] == "Exit push button.") + 1
        self.lines = spoken[first:start + 1]
        self.line = len(self.lines) - 1
        self.item = 0
        return self.lines

    def after_focus_moved(self):
        """A box took the focus and gave it back to Exit: Orca's review starts
        again from the focus."""
        self.line = len(self.lines) - 1
        self.item = 0

    def line_of(self, letter):
        # A line of tiles is one of single capitals: "E F".
        for i, line in enumerate(self.lines):
            words = line.split()
            if all(len(w) == 1 and w.isupper() for w in words) and letter in words:
                return i, words.index(letter)
        raise Failure(f"no flat review line holds the tile {letter}: {self.lines}")

    def word_line(self):
        return next(i for i, line in enumerate(self.lines) if line.startswith("Magic Word"))

    def go_to_line(self, target):
        while self.line != target:
            step = PREVIOUS_LINE if target < self.line else NEXT_LINE
            spoken = self.say(step)
            self.line += -1 if step == PREVIOUS_LINE else 1
            self.item = 0
            expected = self.lines[self.line]
            if not expected.startswith("Magic Word"):
                check(spoken[-1].strip() == expected, f"{step} read {spoken!r}, not the line {expected!r}")
        return self.line

    def go_to(self, letter):
        line, item = self.line_of(letter)
        self.go_to_line(line)
        while self.item != item:
            step = NEXT_ITEM if item > self.item else PREVIOUS_ITEM
            spoken = self.say(step)
            self.item += 1 if step == NEXT_ITEM else -1
            check(spoken[-1].strip() == self.lines[line].split()[self.item], f"{step} read {spoken!r}")

    def guess(self, letter, expected):
        """Reaches the tile, presses it, and waits for the sentence; answers
        the number of keys it took and what Orca spoke after the press."""
        before = self.keys
        self.go_to(letter)
        mark = self.orca.mark()
        self.key(LEFT_CLICK)
        pressed = time.monotonic()
        self.orca.wait_said("notification " + expected, timeout=1, mark=mark)
        check(time.monotonic() - pressed <= 1.0, f"the sentence for {letter} came after more than a second")
        return self.keys - before, mark

    def chord(self, modifier, name):
        self.keys += 1
        self.session.xdotool("keydown", modifier)
        self.session.xdotool("keydown", name)
        time.sleep(0.1)
        self.session.xdotool("keyup", name)
        self.session.xdotool("keyup", modifier)

    def review_scene(self):
        """The review to the scene, and Orca's "review current accessible"
        (Insert+KP_5): it reads the scene's name and its description."""
        scene = next(i for i, line in enumerate(self.lines) if line == "Dragon, cage and wizard")
        self.go_to_line(scene)
        mark = self.orca.mark()
        self.chord("Insert", "KP_Begin")
        wait_until(lambda: len(self.orca.since(mark)) >= 2, 5, "Orca to read the scene")
        return self.orca.since(mark)

    def read_word(self):
        self.go_to_line(self.word_line())
        return self.say(CURRENT_LINE)[-1].strip()


def start_game(session, scale):
    env = dict(session.env, QT_SCALE_FACTOR=str(scale))
    program = session.stage_program(folder=f"game-{scale}", words=[WORD])
    process = session.spawn([program], env=env, cwd=session.dir,
                            stdout=open(session.path(f"game-{scale}.log"), "w"), stderr=open(
                                session.path(f"game-{scale}.err"), "w"))
    return process


def expect_quiet(orca, seconds, what):
    """Nothing spoken for a while: the animation's ticks say nothing."""
    mark = orca.mark()
    time.sleep(seconds)
    check(not orca.since(mark), f"Orca spoke {orca.since(mark)} {what}")


def close_box(player, orca, heading, timeout):
    """Waits for the end box, checks it is spoken once, and closes it with
    Enter on its OK button; the next game must be announced."""
    mark = orca.mark()
    orca.wait_said(heading, timeout=timeout, mark=mark, contains=True)
    time.sleep(0.5)
    told = [s for s in orca.since(mark) if heading in s]
    check(len(told) == 1, f"the box was spoken {len(told)} times: {orca.since(mark)}")
    mark = orca.mark()
    player.key("Return")
    orca.wait_said("notification " + NEW_GAME, timeout=5, mark=mark)
    player.after_focus_moved()


def win(player, orca):
    places = ["blank"] * len(WORD)
    counts = []
    keys, mark = player.guess("Q", sentence("Q", False, places, 1))
    counts.append(keys)
    expect_quiet(orca, 0.5, "after a guess, while the scene moves")
    # The letters tried that are not in the word, in one step from the scene.
    scene = player.review_scene()
    check(scene[-2:] == ["Dragon, cage and wizard image.", "1 of 10 wrong letters: Q."],
          f"the scene reads {scene}")
    for n, letter in enumerate(WORD):
        for i, c in enumerate(WORD):
            if c == letter:
                places[i] = letter
        expected = sentence(letter.upper(), True, places, 1)
        if n == len(WORD) - 1:
            expected += " The dragon has turned into a rat."
        keys, mark = player.guess(letter.upper(), expected)
        counts.append(keys)
        if n == 1:
            # Flat review reads the word as it now stands.
            read = player.read_word()
            check(read == spelt(places), f"flat review read the word as {read!r}, not {spelt(places)!r}")
    rats = [s for s in orca.since(mark) if "rat" in s]
    check(len(rats) == 1, f"the rat was spoken {len(rats)} times: {orca.since(mark)}")
    close_box(player, orca, "Congratulations!", timeout=15)
    return counts


def lose(player, orca):
    places = ["blank"] * len(WORD)
    counts = []
    for count, letter in enumerate(WRONG, start=1):
        keys, mark = player.guess(letter, sentence(letter, False, places, count))
        counts.append(keys)
    mark = orca.mark()
    orca.wait_said("notification The dragon has escaped.", timeout=20, mark=mark)
    orca.wait_said("notification The wand has burnt away.", timeout=10, mark=mark)
    spoken = orca.since(mark)
    for turn in ("The dragon has escaped.", "The wand has burnt away."):
        check(sum(1 for s in spoken if turn in s) == 1, f"{turn!r} was not spoken once: {spoken}")
    close_box(player, orca, "Game Over!", timeout=15)
    return counts


def play(session, orca, scale, games):
    mark = orca.mark()
    game = start_game(session, scale)
    # The start is announced, and the focus is on Exit.
    orca.wait_said("notification " + NEW_GAME, timeout=30, mark=mark)
    orca.wait_said("Exit push button.", timeout=10, mark=mark)
    player = Player(session, orca)
    lines = player.learn_lines()
    check(any(line.startswith("Magic Word") for line in lines), f"flat review shows no word: {lines}")
    counts = []
    for game_body in games:
        counts += game_body(player, orca)
    game.terminate()
    game.wait(10)
    return counts


def sound_menu_item(player, orca):
    """Game > Sound is read with its check, whichever it is."""
    for expected in (["Sound checked."], ["Sound.", "not checked."]):
        mark = orca.mark()
        player.chord("Alt_L", "g")
        orca.wait_said("New Game.", timeout=5, mark=mark)
        mark = orca.mark()
        player.key("Down")
        wait_until(lambda: orca.since(mark)[-len(expected):] == expected, 5,
                   f"Orca to read Sound as {expected} (it said {orca.since(mark)})")
        # Enter chooses it: the sound goes off, and the second time on again.
        mark = orca.mark()
        player.key("Return")
        orca.wait_said("Exit push button.", timeout=5, mark=mark)
    player.after_focus_moved()
    return []


def new_game_key(player, orca):
    """F2 starts a new game, which is announced."""
    mark = orca.mark()
    player.key("F2")
    orca.wait_said("notification " + NEW_GAME, timeout=5, mark=mark)
    return []


def about_box(player, orca):
    """Help > About is spoken once, as an alert with its text."""
    mark = orca.mark()
    player.chord("Alt_L", "h")
    orca.wait_said("Help Topics.", timeout=5, mark=mark)
    player.key("Down")
    orca.wait_said("About Kelvaro.", timeout=5, mark=mark)
    mark = orca.mark()
    player.key("Return")
    orca.wait_said("OK push button.", timeout=5, mark=mark)
    time.sleep(0.5)
    told = [s for s in orca.since(mark) if "Copyright" in s]
    check(len(told) == 1, f"About was spoken {len(told)} times: {orca.since(mark)}")
    mark = orca.mark()
    player.key("Return")
    orca.wait_said("Exit push button.", timeout=5, mark=mark)
    player.after_focus_moved()
    return []


def help_window(player, orca):
    """F1's help is read with the arrows and with say-all, and Esc closes it."""
    mark = orca.mark()
    player.key("F1")
    orca.wait_said("Kelvaro Help", timeout=10, mark=mark, contains=True)
    mark = orca.mark()
    player.key("Down")
    wait_until(lambda: any(s.strip() for s in orca.since(mark)), 5, "Orca to read a line of the help")
    line = orca.since(mark)[-1]
    check(len(line.split()) > 3, f"Down read {orca.since(mark)} of the help")
    mark = orca.mark()
    player.key(SAY_ALL)
    # Say-all reads on from the caret, line after line, to the end.
    wait_until(lambda: len(orca.since(mark)) > 5, 10, "Orca to read the help on")
    time.sleep(0.5)
    check(any("About Kelvaro" in s for s in orca.since(mark)), f"say-all read {orca.since(mark)}")
    mark = orca.mark()
    player.key("Escape")
    orca.wait_said("Exit push button.", timeout=10, mark=mark)
    player.after_focus_moved()
    return []


def error_report(session, orca):
    """A word list over the limit: the error report is spoken once, with its
    whole message, and Enter answers it."""
    program = session.stage_program(folder="huge")
    with open(os.path.join(os.path.dirname(program), "wlist.txt"), "wb") as f:
        f.truncate(16 * 1024 * 1024 + 1)
    mark = orca.mark()
    game = session.spawn([program], cwd=session.dir, stdout=open(session.path("huge.log"), "w"),
                         stderr=open(session.path("huge.err"), "w"))
    orca.wait_said("alert Error.", timeout=30, mark=mark)
    time.sleep(0.5)
    told = [s for s in orca.since(mark) if "wlist.txt" in s]
    check(len(told) == 1, f"the error report was spoken {len(told)} times: {orca.since(mark)}")
    game.terminate()
    game.wait(10)


def one_guess(player, orca):
    keys, _ = player.guess("E", sentence("E", True, ["blank", "e", "blank", "blank", "blank"], 0))
    return [keys]


def body(session):
    # KELVARO_ORCA_LOG=FILE keeps Orca's debug log, which the test's folder
    # takes with it, for a look at why a run failed.
    if os.environ.get("KELVARO_ORCA_LOG"):
        session.callback(lambda: shutil.copy(session.path("orca-debug.log"), os.environ["KELVARO_ORCA_LOG"]))
    # Room for the window at twice its size.
    session.start_x(1600, 1200)
    start_accessibility(session)
    orca = Orca(session)
    started = time.monotonic()
    counts = {}
    error_report(session, orca)
    for scale, games in ((1, (new_game_key, sound_menu_item, about_box, help_window, win, lose)), (2, (win, lose)), (1.5, (one_guess,))):
        counts[scale] = play(session, orca, scale, games)
    every = counts[1] + counts[2]
    print(f"keys per guess, press included: {min(every)} to {max(every)}, "
          f"{sum(every) / len(every):.1f} on average over {len(every)} guesses")
    print(f"two won and two lost games and a guess at 1.5 with Orca in {time.monotonic() - started:.1f} s")


if __name__ == "__main__":
    run("orca", body)
