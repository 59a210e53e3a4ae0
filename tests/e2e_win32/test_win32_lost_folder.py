"""kelvaro.exe whose folder has gone by the time it starts: the folder cannot
be made current, so start-up stops with the last-resort box captioned "Error"
that reads "Runtime error 217 at" and the image offset of the failing step,
no window of the game opens, and the program ends with exit code 217.

Wine, like Windows, keeps a running program's folder from being removed
through the system, but not from the Unix side. The program is started with
its first thread held (start_suspended.exe): the loader has mapped the file,
then the folder is removed, then the thread runs the program's start-up."""

import os
import queue
import re
import shutil
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from kelvaro_e2e import PROGRAM, Failure, check, run, wait_until  # noqa: E402

WINE_RUN = os.environ.get("KELVARO_WINE_RUN", "")
START_SUSPENDED = os.environ.get("KELVARO_START_SUSPENDED", "")
NM = os.environ.get("KELVARO_NM", "")
OBJDUMP = os.environ.get("KELVARO_OBJDUMP", "")
FAILING_STEP = "kelvaro::InitEnvironment()"


class Lines:
    """The launcher's report, line by line, with a deadline for each."""

    def __init__(self, stream):
        self.lines = queue.Queue()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in stream:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\r\n"))
        self.lines.put(None)

    def next(self, timeout, what):
        try:
            line = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        if line is None:
            raise Failure(f"the launcher ended before {what}")
        return line


def image_offset_of(program, symbol):
    """The symbol's address in the program file less the image's base: the
    offset the program reports as a code address."""
    base = re.search(r"^ImageBase\s+([0-9a-fA-F]+)$",
                     subprocess.run([OBJDUMP, "-p", program], capture_output=True, text=True, check=True).stdout,
                     re.M)
    check(base, f"objdump names no image base for {program}")
    symbols = subprocess.run([NM, "-C", program], capture_output=True, text=True, check=True).stdout
    address = [line.split()[0] for line in symbols.splitlines() if line.endswith(" " + symbol)]
    check(len(address) == 1, f"{symbol} appears {len(address)} times in the program's symbols")
    return int(address[0], 16) - int(base.group(1), 16)


def body(session):
    session.start_x()
    folder = session.path("game")
    os.makedirs(folder)
    program = os.path.join(folder, "kelvaro.exe")
    shutil.copy2(PROGRAM, program)
    expected = f"Runtime error 217 at {image_offset_of(PROGRAM, FAILING_STEP):08X}"

    log = open(session.path("game.log"), "ab")
    launcher = session.spawn(["bash", WINE_RUN, START_SUSPENDED, program], cwd=session.dir,
                             stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log)
    report = Lines(launcher.stdout)
    # The prefix is made first, which takes a few seconds.
    check(report.next(90, "the suspended start") == "suspended", "the program did not start suspended")
    shutil.rmtree(folder)
    launcher.stdin.write(b"go\n")
    launcher.stdin.flush()

    windows = []
    while (line := report.next(30, "the last-resort box")).startswith("window "):
        caption, _, text = line[len("window "):].partition("\t")
        windows.append((caption, text))
    check(line == "listed", f"the program ended before it showed a window: {line!r}")
    check(windows == [("Error", expected)],
          f"the program showed {windows}, not the one box ('Error', {expected!r})")
    check(len(session.windows_named("Error")) == 1, "the box is not on the X server")
    check(not session.windows_named("Kelvaro"), "the game's window opened")

    # The player answers the box with Enter; only then does the program end.
    session.xdotool("key", "Return")
    wait_until(lambda: not session.windows_named("Error"), 10, "Enter to close the box")
    last = report.next(30, "the program's end")
    check(last == "exit 217", f"the launcher reported {last!r}, not exit 217")
    code = launcher.wait(30)
    check(code == 217, f"the program ended with {code}")


if __name__ == "__main__":
    run("win32_lost_folder", body)
