"""Help under Wine as a player with a web browser meets it: .html files open
with Wine's launcher (winebrowser), which hands them to the host's browser,
here a script that writes down what it was handed. F1 opens the help at
topic 1, and F1 on a highlighted menu entry at that entry's topic (New Game
4000, Sound 5000, About 1000, the Help menu 1); each time the browser is
handed an existing page that leads to the topic's anchor in an existing copy
of the help file, in a folder of that copy's own (two copies running side
by side have two), removed when it ends. From a folder whose path is over
600 characters long F1 still works and the game goes on. Without a program
for .html files the player is told so in a box, read back through the
accessibility probe. When the shell's DDE look-up for the browser waits on
a program that never answers, F1 leaves the game answering: a click shows
on the screen within half a second."""

import os
import shutil
import signal
import stat
import subprocess
import sys
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import BLACK, RED, SOURCE_DIR, Failure, check, run, wait_until  # noqa: E402
from test_win32_games import shared_prefix, stage  # noqa: E402
from test_win32_screen_reader import Reader  # noqa: E402
from test_win32_sound_stall import ANSWER_WITHIN, answer_time, ended, press_tile, program_pid  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
HELP_FILE = os.path.join(SOURCE_DIR, "assets", "Kelvaro.HLP")

# The keys that highlight a menu entry before F1, and the topic it opens.
ENTRY_TOPICS = (
    (["alt+g"], 4000),          # New Game
    (["alt+g", "Down"], 5000),  # Sound
    (["alt+h", "Down"], 1000),  # About Kelvaro
    (["alt+h"], 1),             # Help Topics
)


def wine(session, prefix, *args):
    env = dict(session.env, KELVARO_WINEPREFIX=prefix)
    subprocess.run(["bash", WINE_RUN, *args], env=env, cwd=session.dir, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def install_browser(session, prefix):
    """The host's browser is a script that writes down its arguments; .html
    opens with winebrowser, which hands its file to that browser."""
    log = session.path("browser.log")
    script = session.path("browser.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{log}'\n")
    os.chmod(script, os.stat(script).st_mode | stat.S_IXUSR)
    reg = session.path("browser.reg")
    with open(reg, "w") as f:
        f.write("REGEDIT4\n\n"
                "[HKEY_CLASSES_ROOT\\.html]\n@=\"htmlfile\"\n\n"
                "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\n"
                "@=\"C:\\\\windows\\\\system32\\\\winebrowser.exe \\\"%1\\\"\"\n\n"
                "[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]\n"
                f"\"Browsers\"=\"{script}\"\n")
    wine(session, prefix, "regedit", "/S", windows_path(reg))
    return log


def install_dde_browser(session, prefix):
    """.html opens through a DDE conversation: the shell first looks for its
    server with a message sent to every top-level window, and waits for each
    one's answer (a browser started only when none answers, ping here)."""
    reg = session.path("silent.reg")
    with open(reg, "w") as f:
        f.write("REGEDIT4\n\n"
                "[HKEY_CLASSES_ROOT\\.html]\n@=\"htmlfile\"\n\n"
                "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\command]\n"
                "@=\"C:\\\\windows\\\\system32\\\\ping.exe -n 30 127.0.0.1\"\n\n"
                "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\ddeexec]\n@=\"[open(\\\"%1\\\")]\"\n\n"
                "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\ddeexec\\application]\n@=\"KelvaroSilent\"\n\n"
                "[HKEY_CLASSES_ROOT\\htmlfile\\shell\\open\\ddeexec\\topic]\n@=\"System\"\n")
    wine(session, prefix, "regedit", "/S", windows_path(reg))


def handed(log, count):
    """The browser's arguments once it has been started count times."""
    def lines():
        if not os.path.exists(log):
            return None
        with open(log) as f:
            got = [line.rstrip("\n") for line in f if line.strip()]
        return got if len(got) >= count else None
    return wait_until(lines, 20, f"the browser to be started {count} times", interval=0.2)[count - 1]


def expect_topic(argument, context):
    """The browser was handed an existing page that leads to the topic."""
    path = urllib.parse.unquote(urllib.parse.urlparse(argument).path) if "://" in argument else argument
    check(os.path.isfile(path), f"the browser was handed {argument!r}, which is no file")
    with open(path) as f:
        page = f.read()
    target = f"Kelvaro.html#context-{context}"
    check(f"url={target}" in page, f"the page {path} does not lead to {target}: {page!r}")
    copy = os.path.join(os.path.dirname(path), "Kelvaro.html")
    check(os.path.isfile(copy), f"no copy of the help beside {path}")
    with open(copy, "rb") as f, open(HELP_FILE, "rb") as original:
        help_text = f.read()
        check(help_text == original.read(), f"{copy} is not the help file")
    check(f'id="context-{context}"'.encode() in help_text, f"the help has no topic {context}")
    print(f"topic {context}: the browser was handed {argument}")
    return os.path.dirname(path)


def start_in(session, prefix, program):
    shutil.copy2(HELP_FILE, os.path.join(os.path.dirname(program), "Kelvaro.HLP"))
    game = session.start_game(program, wrap=["bash", WINE_RUN], env_extra={"KELVARO_WINEPREFIX": prefix})
    game.wait_for_tile("A", BLACK, timeout=60)
    return game


def press_exit(game):
    game.click(528 + 36, 352 + 16)
    game.wait_for_exit(30)


def body(session):
    session.start_x()
    prefix = shared_prefix(session)
    log = install_browser(session, prefix)

    game = start_in(session, prefix, stage(session, "game", ["zebra"]))
    starts = 1
    game.key("F1")
    pages = expect_topic(handed(log, starts), 1)
    for keys, context in ENTRY_TOPICS:
        for key in keys:
            game.key(key)
            time.sleep(0.3)
        game.session.xdotool("key", "F1")
        starts += 1
        expect_topic(handed(log, starts), context)
        for _ in keys:
            game.session.xdotool("key", "Escape")
            time.sleep(0.2)
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)
    # A second copy running beside the first has pages of its own, and
    # leaves the first one's alone when it ends.
    other = start_in(session, prefix, stage(session, "beside", ["zebra"]))
    other.key("F1")
    starts += 1
    other_pages = expect_topic(handed(log, starts), 1)
    check(other_pages != pages, f"two running copies share the help folder {pages}")
    press_exit(other)
    check(not os.path.exists(other_pages), f"{other_pages} is left after its program ended")
    check(os.path.isfile(os.path.join(pages, "Kelvaro.html")), f"the second copy removed {pages}")
    press_exit(game)
    check(not os.path.exists(pages), f"{pages} is left after the program ended")

    # A folder of more than 600 characters.
    deep = os.path.join(*(["d" * 60 + str(i) for i in range(11)]))
    program = stage(session, deep, ["zebra"])
    check(len(os.path.dirname(program)) > 600, "the folder is not long enough")
    game = start_in(session, prefix, program)
    game.key("F1")
    starts += 1
    expect_topic(handed(log, starts), 1)
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)
    check(game.alive(), "the program ended after F1 in a long folder")
    press_exit(game)

    # Nothing opens .html files: the player is told so.
    wine(session, prefix, "reg", "delete", "HKEY_CLASSES_ROOT\\.html", "/f")
    game = start_in(session, prefix, stage(session, "nobrowser", ["zebra"]))
    reader = Reader(session, prefix)
    game.key("F1")
    box = reader.box("Kelvaro", timeout=20)
    texts = " ".join(p["name"] for p in box["parts"])
    check("Cannot open the help file Kelvaro.HLP" in texts and "web pages" in texts,
          f"the box says {texts!r}")
    print(f"without a browser: {texts!r}")
    session.xdotool("key", "Return")
    wait_until(lambda: reader.gone("Kelvaro"), 10, "Enter to close the box")
    game.click_tile("Q")
    game.wait_for_tile("Q", RED)
    press_exit(game)

    # A browser that never answers: a program held by SIGSTOP owns a window,
    # so the shell's DDE look-up waits on it; the game does not.
    install_dde_browser(session, prefix)
    holder = start_in(session, prefix, stage(session, "holder", ["zebra"]))
    game = start_in(session, prefix, stage(session, "silent", ["zebra"]))
    held = program_pid(holder)
    os.kill(held, signal.SIGSTOP)
    # Let go on a failure too, so that the prefix's processes can be ended.
    session.callback(lambda: ended(held) or os.kill(held, signal.SIGCONT))
    game.key("F1")
    time.sleep(0.5)
    took = answer_time(game, lambda: press_tile(game, "Q"), "Q", RED)
    shown = "no answer" if took is None else "%.3f s" % took
    print(f"a click after F1 with a silent browser: {shown}")
    check(took is not None and took <= ANSWER_WITHIN, f"the click after F1 was not answered in time ({shown})")
    press_exit(game)
    os.kill(held, signal.SIGCONT)
    press_exit(holder)


if __name__ == "__main__":
    run("win32_help_browser", body)
