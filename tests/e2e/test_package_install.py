"""The Debian package installed for real: `dpkg -i` puts the game on the
system, the installed desktop entry's Exec line starts it on a private X
server through an ordinary player's PATH with the built-in words (the link
to the machine-wide list leads nowhere yet), then with the administrator's
list in /etc/kelvaro/wlist.txt; it closes with status 0; and `dpkg -r`
followed by `dpkg --purge` leaves no file of its own behind, while the
administrator's list, a file dpkg does not own, survives both.

The test changes the machine it runs on, so it runs only as root and only when
no kelvaro package is installed already; it removes what it installed also
when it fails. Round trips from several build trees on one machine take turns
through a lock file."""

import configparser
import contextlib
import fcntl
import os
import shlex
import shutil
import subprocess
import time

from kelvaro_e2e import BLACK, GREEN, Failure, Skipped, check, run, wait_until
from package_support import APP_ID, LINK, SYSTEM_WORD_LIST, build_deb, sh

LOCK_FILE = "/run/lock/kelvaro-package-install-test.lock"
DESKTOP_ENTRY = f"/usr/share/applications/{APP_ID}.desktop"
DPKG_INFO = "/var/lib/dpkg/info"


def login_path():
    """The PATH an ordinary player's login gets (login.defs' ENV_PATH)."""
    with contextlib.suppress(OSError):
        with open("/etc/login.defs") as f:
            for line in f:
                fields = line.split()
                if len(fields) == 2 and fields[0] == "ENV_PATH" and fields[1].startswith("PATH="):
                    return fields[1][len("PATH="):]
    return "/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games"


def package_status():
    result = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Abbrev}", "kelvaro"],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else "not known"


def dpkg(*args, timeout=180):
    """Runs dpkg, waiting while another dpkg or apt holds the package database."""
    deadline = time.monotonic() + timeout
    while True:
        result = subprocess.run(["dpkg", *args], capture_output=True, text=True,
                                env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        if result.returncode == 0:
            return result.stdout
        if "lock" not in result.stderr or time.monotonic() > deadline:
            raise Failure(f"dpkg {' '.join(args)} failed:\n{result.stdout}\n{result.stderr}")
        time.sleep(1)


def watched_roots(deb):
    """The folders whose file lists are compared: for every file and link the
    package holds, the deepest folder above it that exists before the
    installation; and dpkg's own records of the package."""
    roots = {DPKG_INFO}
    for line in sh("dpkg-deb", "-c", deb).splitlines():
        if line.startswith("d"):
            continue
        path = "/" + os.path.normpath(line.split(None, 5)[5].split(" -> ")[0])
        folder = os.path.dirname(path)
        while not os.path.isdir(folder):
            folder = os.path.dirname(folder)
        check(folder.count("/") >= 2, f"{path} would put files into {folder}, too wide to watch")
        roots.add(folder)
    # A folder below another watched folder is covered by it.
    return sorted(r for r in roots if not any(r != o and r.startswith(o + "/") for o in roots))


def file_list(roots):
    paths = set()
    for root in roots:
        if root == DPKG_INFO:
            # Only the package's own records: other packages may come and go meanwhile.
            paths.update(os.path.join(root, n) for n in os.listdir(root) if n.startswith("kelvaro."))
            continue
        for folder, dirs, files in os.walk(root):
            paths.update(os.path.join(folder, name) for name in dirs + files)
    return paths


def owned_by_others(paths):
    """The paths that another installed package holds, as a package installed
    on the machine meanwhile (by someone else) would."""
    owned = set()
    paths = sorted(paths)
    for start in range(0, len(paths), 200):
        result = subprocess.run(["dpkg", "-S", *paths[start:start + 200]], capture_output=True, text=True)
        for line in result.stdout.splitlines():
            packages, _, path = line.partition(": ")
            if path in paths and "kelvaro" not in packages.split(", "):
                owned.add(path)
    return owned


@contextlib.contextmanager
def turn(timeout=200):
    with open(LOCK_FILE, "a") as lock:
        wait_until(lambda: try_lock(lock), timeout, "the other package round trip to finish", interval=0.5)
        try:
            yield
        finally:
            fcntl.flock(lock, fcntl.LOCK_UN)


def try_lock(lock):
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False


def exec_line():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP_ENTRY)
    args = [a for a in shlex.split(entry["Desktop Entry"]["Exec"]) if not a.startswith("%")]
    check(args, "the desktop entry has an empty Exec line")
    return args, entry["Desktop Entry"].get("StartupWMClass")


def play_and_close(session, guess=None):
    """Starts the game as the desktop entry does and waits for its first game;
    GUESS, a letter and the colour its tile must turn, is then tried."""
    args, wm_class = exec_line()
    path = login_path()
    program = shutil.which(args[0], path=path)
    check(program == "/usr/" + LINK, f"{args[0]} on the PATH {path} is {program}, not the package's link")
    session.env["PATH"] = path
    game = session.start_game(program, cwd=session.env["HOME"])
    xprop = subprocess.run(["xprop", "-id", game.window, "WM_CLASS"], env=session.env, capture_output=True,
                           text=True).stdout
    check(f'"{wm_class}"' in xprop, f"the window's class is {xprop.strip()}, the desktop entry expects {wm_class}")
    # Black letters: a game has started, so the word list was read (or rightly
    # not looked for) without an error.
    game.wait_for_tile("A", BLACK, timeout=20)
    if guess:
        letter, colour = guess
        game.click_tile(letter)
        game.wait_for_tile(letter, colour)
    game.key("e")
    code = game.wait_for_exit()
    check(code == 0, f"the installed game ended with status {code}")


def check_word_list_kept(words, after):
    """The administrator's list is still there, unchanged, and no package owns it."""
    check(os.path.isfile(SYSTEM_WORD_LIST), f"{SYSTEM_WORD_LIST} is gone after {after}")
    with open(SYSTEM_WORD_LIST) as f:
        check(f.read() == words, f"{SYSTEM_WORD_LIST} changed with {after}")
    owner = subprocess.run(["dpkg", "-S", SYSTEM_WORD_LIST], capture_output=True, text=True)
    check(owner.returncode != 0, f"after {after}, dpkg says a package owns {SYSTEM_WORD_LIST}: {owner.stdout}")


def body(session):
    if os.geteuid() != 0:
        raise Skipped("installing a package needs root")
    deb = build_deb(session)
    word_list_folder = os.path.dirname(SYSTEM_WORD_LIST)
    with turn():
        status = package_status()
        if status != "not known" and not status.startswith(("un", "pn")):
            raise Skipped(f"a kelvaro package is installed already (dpkg status {status!r}); "
                          "the test leaves it alone")
        if os.path.lexists(word_list_folder):
            raise Skipped(f"{word_list_folder} exists already; the test leaves the machine's word list alone")
        roots = watched_roots(deb)
        before = file_list(roots)
        installed = False
        try:
            installed = True
            dpkg("-i", deb)
            check(package_status().startswith("ii"), f"dpkg -i left the package in state {package_status()!r}")
            check(os.path.islink("/usr/" + LINK), f"/usr/{LINK} is not installed")
            session.start_x()
            play_and_close(session)
            # The administrator puts a list for every player of the machine.
            words = "zebra\n"
            os.makedirs(word_list_folder)
            with open(SYSTEM_WORD_LIST, "w") as f:
                f.write(words)
            play_and_close(session, ("Z", GREEN))
            dpkg("-r", "kelvaro")
            check_word_list_kept(words, "dpkg -r")
            dpkg("--purge", "kelvaro")
            check_word_list_kept(words, "dpkg --purge")
            installed = False
        finally:
            if installed:
                with contextlib.suppress(Failure):
                    dpkg("--purge", "kelvaro")
            shutil.rmtree(word_list_folder, ignore_errors=True)
        check(package_status() in ("not known", "un ", "pn "), f"the package is still known: {package_status()!r}")
        after = file_list(roots)
        left = after - before - owned_by_others(after - before)
        gone = before - after - owned_by_others(before - after)
        check(not left, "files left behind after removal:\n" + "\n".join(sorted(left)))
        check(not gone, "files that were there before the installation are gone:\n" + "\n".join(sorted(gone)))
        print(f"installed, started, closed and purged; file lists of {', '.join(roots)} unchanged")


if __name__ == "__main__":
    run("package_install", body)
