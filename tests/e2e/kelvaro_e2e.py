"""The end-to-end harness: a private X server, a private sound server, a copy of
the program in a scratch folder, and the player's hands (xdotool) and eyes
(screenshots). Every server is started here and stopped when the test ends, on
success, failure or interruption alike."""

import contextlib
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

PROGRAM = os.environ.get("KELVARO_PROGRAM", "")
SOURCE_DIR = os.environ.get("KELVARO_SOURCE_DIR", "")
BUILD_DIR = os.environ.get("KELVARO_BUILD_DIR", "")
# A window manager to run on the private display (a program on PATH), or none:
# focus, stacking and a window's life differ with one.
WINDOW_MANAGER = os.environ.get("KELVARO_E2E_WINDOW_MANAGER", "")

CLIENT_WIDTH = 612
CLIENT_HEIGHT = 394
GREEN = (0, 128, 0)
RED = (255, 0, 0)
BLACK = (0, 0, 0)
GREY = (128, 128, 128)


class Failure(Exception):
    pass


class Skipped(Exception):
    """The test cannot run on this machine; it ends with SKIP_EXIT_CODE, which
    CTest counts as skipped, not passed."""


SKIP_EXIT_CODE = 77


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def tile_rect(letter):
    """The tile's rectangle in the client area: left, top, width, height."""
    i = ord(letter.upper()) - ord("A")
    return (528 if i % 2 == 0 else 568, 8 + 24 * (i // 2), 33, 25)


class Session(contextlib.ExitStack):
    """Owns the scratch folder and every process started for one test."""

    def __init__(self, name):
        super().__init__()
        self.name = name
        self.dir = tempfile.mkdtemp(prefix=f"kelvaro-e2e-{name}-")
        self.callback(shutil.rmtree, self.dir, True)
        # The games whose windows were found: a game started beside one still
        # running is not taken for it.
        self.games = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "LANG": "C.UTF-8",
            # No sound server unless the test starts one.
            "PULSE_SERVER": "unix:" + self.path("no-sound-server"),
        }
        # A sanitizer build's settings (its suppressions, say) reach the program.
        for name in ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        os.makedirs(self.env["HOME"])
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.display = None
        self.x_server = None
        self.pulse_server = None

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def spawn(self, args, env=None, **kwargs):
        process = subprocess.Popen(args, env=env or self.env, start_new_session=True, **kwargs)
        self.callback(stop_process, process)
        return process

    # The X server -------------------------------------------------------
    def start_x(self, width=1024, height=768):
        cookie = secrets.token_hex(16)
        auth = self.path("xauthority")
        open(auth, "w").close()
        subprocess.run(["xauth", "-q", "-f", auth, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie], check=True)
        read_end, write_end = os.pipe()
        log = open(self.path("xvfb.log"), "w")
        # No auto-repeat: the tests hold each key for a moment, as a hand does,
        # and on a loaded machine the release can come late enough for the
        # server to repeat the key, so that one press of Orca's click guessed
        # a letter twice.
        self.x_server = self.spawn(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-auth", auth,
                                    "-screen", "0", f"{width}x{height}x24", "-noreset", "-r"],
                                   pass_fds=(write_end,), stdout=log, stderr=log)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("the X server did not start; see " + self.path("xvfb.log"))
                number += chunk
        self.display = ":" + number.decode().strip()
        subprocess.run(["xauth", "-q", "-f", auth, "add", self.display, "MIT-MAGIC-COOKIE-1", cookie],
                       check=True)
        self.env["DISPLAY"] = self.display
        self.env["XAUTHORITY"] = auth
        if WINDOW_MANAGER:
            self.start_window_manager(WINDOW_MANAGER)
        return self.display

    def start_window_manager(self, program):
        """Starts the window manager on the private display and waits until
        it manages the screen (it names itself on the root window)."""
        if shutil.which(program, path=self.env["PATH"]) is None:
            raise Failure(f"the window manager {program} is not installed (tools/install-deps.sh installs it)")
        log = open(self.path("window-manager.log"), "w")
        manager = self.spawn([program], stdout=log, stderr=log)

        def managing():
            if manager.poll() is not None:
                raise Failure(f"the window manager {program} ended; see " + self.path("window-manager.log"))
            result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                    capture_output=True, text=True)
            return result.returncode == 0 and "window id" in result.stdout
        wait_until(managing, 20, f"the window manager {program} to manage the screen")

    # The sound server ---------------------------------------------------
    def start_pulse(self):
        """Starts the sound server, or starts it again on the same socket once
        the one before has gone."""
        runtime = self.path("pulse")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        socket = os.path.join(runtime, "native")
        env = dict(self.env, PULSE_RUNTIME_PATH=runtime, HOME=runtime, XDG_RUNTIME_DIR=runtime,
                   PULSE_STATE_PATH=runtime)
        env.pop("PULSE_SERVER", None)
        log = open(self.path("pulse.log"), "a")
        self.pulse_server = self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                        "--use-pid-file=no", "--disable-shm=yes",
                                        "-L", "module-null-sink sink_name=kelvaro_test",
                                        "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
                                       env=env, stdout=log, stderr=log)
        self.env["PULSE_SERVER"] = "unix:" + socket
        wait_until(lambda: subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0,
                   20, "the sound server")
        subprocess.run(["pactl", "set-default-sink", "kelvaro_test"], env=self.env, check=True)
        return socket

    def record_sink(self, path, rate=11025):
        """Records the null sink's monitor as 16-bit mono samples until stopped."""
        out = open(path, "wb")
        process = self.spawn(["parec", "-d", "kelvaro_test.monitor", "--raw", f"--rate={rate}",
                              "--channels=1", "--format=s16le", "--latency-msec=20"],
                             stdout=out, stderr=subprocess.DEVNULL)
        return process

    # The program --------------------------------------------------------
    def stage_program(self, folder="game", program=None, words=None):
        """Copies the program and its help file into a folder of its own,
        optionally with a word list beside it; returns the program's path."""
        target = self.path(folder)
        os.makedirs(target, exist_ok=True)
        source = program or PROGRAM
        shutil.copy2(source, os.path.join(target, "kelvaro"))
        help_file = os.path.join(os.path.dirname(source), "Kelvaro.HLP")
        if os.path.exists(help_file):
            shutil.copy2(help_file, os.path.join(target, "Kelvaro.HLP"))
        if words is not None:
            with open(os.path.join(target, "wlist.txt"), "w") as f:
                f.write("".join(w + "\n" for w in words))
        return os.path.join(target, "kelvaro")

    def start_game(self, program, env_extra=None, cwd=None, wrap=None):
        env = dict(self.env, **(env_extra or {}))
        log = open(self.path("game.log"), "ab")
        args = (wrap or []) + [program]
        process = self.spawn(args, env=env, cwd=cwd or self.dir, stdout=log, stderr=log)
        game = Game(self, process)
        game.wait_for_window()
        return game

    def log(self, name):
        with open(self.path(name), errors="replace") as f:
            return f.read()

    # The player's tools -------------------------------------------------
    def xdotool(self, *args, check_rc=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check_rc and result.returncode != 0:
            raise Failure(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def windows_named(self, name):
        out = self.xdotool("search", "--onlyvisible", "--name", f"^{name}$", check_rc=False)
        return [w for w in out.split()]

    def geometry(self, window, must_exist=True):
        """The window's position on the screen and its size; None for a window
        that has gone already when must_exist is False (toolkits map and drop
        short-lived windows while a program starts). Read with xwininfo, whose
        absolute position is right also inside a window manager's frame."""
        result = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True)
        if result.returncode != 0:
            if not must_exist:
                return None
            raise Failure(f"xwininfo -id {window} failed: {result.stderr.strip()}")
        values = {}
        for line in result.stdout.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        try:
            return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
        except (KeyError, ValueError):
            raise Failure(f"xwininfo -id {window} said {result.stdout!r}")

    def screenshot(self, path=None):
        path = path or self.path("screen.png")
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return Screen(path)

    def clipboard(self):
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, text=True, timeout=10)
        return result.stdout if result.returncode == 0 else ""


class Screen:
    """A screenshot as RGB pixels."""

    def __init__(self, png):
        data = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], capture_output=True,
                              check=True).stdout
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        check(fields[0] == b"P6", "the screenshot is not a PPM image")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]
        self.png = png

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def count(self, rect, colour):
        x0, y0, w, h = rect
        return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if self.pixel(x, y) == colour)


class Game:
    def __init__(self, session, process):
        self.session = session
        self.process = process
        self.window = None

    def wait_for_window(self, timeout=30):
        def find():
            if self.process.poll() is not None:
                raise Failure(f"the program ended with {self.process.returncode}:\n"
                              + self.session.log("game.log"))
            for w in self.session.windows_named("Kelvaro"):
                if any(g is not self and g.window == w and g.process.poll() is None for g in self.session.games):
                    continue
                geometry = self.session.geometry(w, must_exist=False)
                if geometry is not None and geometry[2] == CLIENT_WIDTH:
                    return w
            return None
        self.window = wait_until(find, timeout, "the Kelvaro window")
        self.session.games.append(self)
        return self.window

    def client_origin(self):
        """The screen position of the client area: below the menu bar, whose
        height is what the window has beyond the client area's 394 pixels."""
        x, y, width, height = self.session.geometry(self.window)
        return x, y + height - CLIENT_HEIGHT

    def to_screen(self, client_x, client_y):
        ox, oy = self.client_origin()
        return ox + client_x, oy + client_y

    def tile_on_screen(self, letter):
        left, top, width, height = tile_rect(letter)
        x, y = self.to_screen(left, top)
        return x, y, width, height

    def click(self, client_x, client_y, repeat=1):
        x, y = self.to_screen(client_x, client_y)
        self.session.xdotool("mousemove", str(x), str(y))
        if repeat > 1:
            self.session.xdotool("click", "--repeat", str(repeat), "--delay", "60", "1")
        else:
            self.session.xdotool("click", "1")

    def click_tile(self, letter, repeat=1):
        left, top, width, height = tile_rect(letter)
        self.click(left + width // 2, top + height // 2, repeat)
        # Let the click's handler and the repaint run before anyone looks.
        time.sleep(0.15)

    def key(self, *keys):
        x, y = self.to_screen(300, 20)
        self.session.xdotool("mousemove", str(x), str(y))
        self.session.xdotool("key", *keys)

    def tile_colour_count(self, screen, letter, colour):
        return screen.count(self.tile_on_screen(letter), colour)

    def wait_for_tile(self, letter, colour, timeout=5):
        return wait_until(lambda: self.tile_colour_count(self.session.screenshot(), letter, colour) > 10,
                          timeout, f"tile {letter} to show {colour}")

    def wait_for_box(self, caption, timeout):
        return wait_until(lambda: (self.session.windows_named(caption) or [None])[0], timeout,
                          f"a window captioned {caption!r}", interval=0.25)

    def box_text(self, box):
        """The message box's text, as the box copies it with Ctrl+C."""
        x, y, w, h = self.session.geometry(box)
        self.session.xdotool("mousemove", str(x + w // 2), str(y + 5))
        self.session.xdotool("key", "ctrl+c")
        return wait_until(self.session.clipboard, 5, "the box's text on the clipboard")

    def alive(self):
        return self.process.poll() is None

    def wait_for_exit(self, timeout=10):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running {timeout} s after it was told to close")


def stop_process(process, grace=5):
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def run(name, body):
    """Runs one end-to-end test; SIGTERM from the test runner still cleans up."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    check(os.path.isfile(PROGRAM), f"the program {PROGRAM!r} has not been built")
    started = time.monotonic()
    try:
        with Session(name) as session:
            body(session)
    except Failure as failure:
        print(f"FAIL {name}: {failure}", file=sys.stderr)
        sys.exit(1)
    except Skipped as reason:
        print(f"SKIP {name}: {reason}")
        sys.exit(SKIP_EXIT_CODE)
    print(f"PASS {name} in {time.monotonic() - started:.1f} s")
